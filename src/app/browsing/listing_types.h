// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// The audience of a listing, for the screens: ContentTypes.Muslim is the
// "Learn your religion" side, ContentTypes.NonMuslim the "Discover Islam" side.
namespace ContentTypesForQml {
Q_NAMESPACE
QML_NAMED_ELEMENT(ContentTypes)
enum Audience { Muslim, NonMuslim };
Q_ENUM_NS(Audience)
}  // namespace ContentTypesForQml

// The two card layouts of a listing. GridType.Horizontal (the layout a
// listing opens with) shows the contents as cards with their picture above
// the text, side by side in rows; GridType.Vertical as cards with the picture
// beside the text.
namespace GridTypeForQml {
Q_NAMESPACE
QML_NAMED_ELEMENT(GridType)
enum Layout { Horizontal, Vertical };
Q_ENUM_NS(Layout)
}  // namespace GridTypeForQml

}  // namespace vexalo
