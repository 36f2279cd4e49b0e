// SPDX-License-Identifier: GPL-3.0-or-later
.pragma library

// What the card and the content page read alike from a content row.

// The picture of a content: its stored image, else the default picture of
// its content type among the program's assets; "" without a row.
function imagePath(content) {
    if (!content)
        return ""
    if (content.image === null || content.image === undefined)
        return defaultImagePath(content)
    return String(content.image)
}

// The default picture of the content's type, which also stands in for a
// stored picture that is missing or cannot be decoded.
function defaultImagePath(content) {
    return content ? "assets/images/default_" + content.content_type + ".png" : ""
}

// The title in the language asked for (the Arabic one or the content's own);
// where that one is empty, the other, so that no card goes without a title.
function title(content, arabic) {
    if (!content)
        return ""
    const shown = arabic ? content.name_ar : content.name
    const other = arabic ? content.name : content.name_ar
    return hasText(shown) ? String(shown) : hasText(other) ? String(other) : ""
}

// Whether the content has the id its share link is made of: a content
// without one offers no link (no QR code, nothing to copy) rather than a
// wrong one.
function isShareable(content) {
    return !!content && hasText(content.content_source_id)
}

// A column that holds something: neither null, absent nor empty.
function hasText(value) {
    return value !== null && value !== undefined && String(value).length > 0
}
