// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/content.h"

namespace vexalo {

// Turns a content record into two forms: a row keyed by column name for the `contents` table, and
// a line of text for diagnostics. Both read the members directly and change nothing, so they can
// be called in any order. Each pairing of key and member is written by hand, so a renamed column
// or an added field has to be carried through here too.
Row Content::toMap() const {
  Row row;
  // The search index packs this id into the low 32 bits of its row key, under the language:
  // language 2 with id 5 gives 2 * 4294967296 + 5 = 8589934597.
  row.set("id", id);
  row.set("name", name);
  row.set("name_ar", name_ar);
  row.set("image", image);
  row.set("original_item", originalItem);
  row.set("is_featured", isFeatured);
  row.set("source_content_id", sourceContentID);
  row.set("source_language_id", soureceLanguageID);
  row.set("translated_id", translatedID);
  row.set("impression_count", impressionCount);
  row.set("rating_count", ratingCount);
  // Forms the upper half of the search key; a value that gives no integer is indexed under
  // language 0.
  row.set("language_id", languageID);
  row.set("content_type_id", contentTypeID);
  row.set("content_status_id", contentStatusID);
  row.set("priority_id", priorityID);
  row.set("content_source_id", contentSourceID);
  row.set("age_group_id", ageGroupID);
  row.set("targeted_group_id", targetedGroupID);
  row.set("avg_rating", avgRating);
  row.set("version", version);
  row.set("version_info", versionInfo);
  row.set("description", description);
  row.set("description_ar", description_ar);
  // Not read by the search index, which takes only `description` from the two.
  row.set("full_description", fullDescription);
  row.set("non_muslim_order", nonMuslimOrder);
  row.set("content_order", contentOrder);
  row.set("locale", locale);
  return row;
}

// Labels are the member names, not the column names toMap() uses.
std::string Content::toString() const {
  // name_ar and the two order fields are left out; "isFeatured" follows a
  // bare comma.
  return "Content{id: " + id.toString() + ", name: " + name.toString() +
         ", image: " + image.toString() + ", originalItem: " + originalItem.toString() +
         ",isFeatured: " + isFeatured.toString() +
         ", sourceContentID: " + sourceContentID.toString() +
         ", soureceLanguageID: " + soureceLanguageID.toString() +
         ", translatedID: " + translatedID.toString() +
         ", impressionCount: " + impressionCount.toString() +
         ", ratingCount: " + ratingCount.toString() + ", languageID: " + languageID.toString() +
         ", contentTypeID: " + contentTypeID.toString() +
         ", contentStatusID: " + contentStatusID.toString() +
         ", priorityID: " + priorityID.toString() +
         ", contentSourceID: " + contentSourceID.toString() +
         ", ageGroupID: " + ageGroupID.toString() +
         ", targetedGroupID: " + targetedGroupID.toString() +
         ", avgRating: " + avgRating.toString() + ", version: " + version.toString() +
         ", versionInfo: " + versionInfo.toString() + ", description: " + description.toString() +
         ", description_ar: " + description_ar.toString() +
         ", fullDescription: " + fullDescription.toString() + ", locale: " + locale.toString() +
         "}";
}

}  // namespace vexalo
