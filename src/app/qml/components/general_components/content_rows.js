.pragma library

// What the card and the content page read alike from a content row.

// The picture of a content: its stored image, else the default picture of
// its content type among the program's assets; "" without a row.
function imagePath(content) {
    if (!content)
        return ""
    if (content.image === null || content.image === undefined)
        return "assets/images/default_" + content.content_type + ".png"
    return String(content.image)
}
