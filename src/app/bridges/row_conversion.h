// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "database/value.h"

namespace vexalo {

// Rows cross into QML as maps from column name to value, lists as lists.
QVariant toVariant(const Value& value);
QVariantMap toVariantMap(const Row& row);
QVariantList toVariantList(const Rows& rows);

}  // namespace vexalo
