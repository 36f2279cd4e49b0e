// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "database/value.h"

namespace vexalo {

// One content on its way from the server's record into table `contents`.
// Fields carry the values as they arrive (number or text); unset ones are
// NULL and stored as NULL.
struct Content {
  Value id;
  Value name;
  Value name_ar;
  Value image;
  Value originalItem;
  Value isFeatured;
  Value sourceContentID;
  Value soureceLanguageID;
  Value translatedID;
  Value impressionCount;
  Value ratingCount;
  Value languageID;
  Value contentTypeID;
  Value contentStatusID;
  Value priorityID;
  Value contentSourceID;
  Value ageGroupID;
  Value targetedGroupID;
  Value avgRating;
  Value version;
  Value versionInfo;
  Value description;
  Value description_ar;
  Value fullDescription;
  Value nonMuslimOrder;
  Value contentOrder;
  Value locale;

  // Column name to value, all 27 columns of `contents`, in table order.
  Row toMap() const;
  // Diagnostic text form.
  std::string toString() const;
};

}  // namespace vexalo
