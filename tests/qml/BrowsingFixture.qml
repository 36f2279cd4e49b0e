// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import VexaloTest

// Contents in the test database for the browsing screens. TestDatabase.reset
// stores the languages 1 en, 2 ar, 3 fr, 4 ur, 5 es; this adds what a
// download would have stored on top of them.
QtObject {
    readonly property int muslimCategory: 769
    readonly property int nonMuslimCategory: 768
    readonly property var typeIds: ({ books: 1, articles: 2, audios: 3, videos: 4, apps: 5 })

    function clearContents() {
        for (const table of ["contents", "content_categories", "subject_categories", "content_types",
                             "content_attachments", "authors", "content_authors"])
            TestDatabase.execute("DELETE FROM " + table)
        for (const key in typeIds)
            TestDatabase.execute("INSERT INTO content_types (id, name, key) VALUES (?, ?, ?)",
                                 [typeIds[key], key, key])
        TestDatabase.execute("INSERT INTO subject_categories (id, name, source_id) VALUES (1, ?, ?)",
                             ["تعلم دينك", muslimCategory])
        TestDatabase.execute("INSERT INTO subject_categories (id, name, source_id) VALUES (2, ?, ?)",
                             ["تعرف على الإسلام", nonMuslimCategory])
    }

    // Marks the audiences whose download has started for the language.
    function setAudiences(abr, muslim, nonMuslim) {
        TestDatabase.execute("UPDATE languages SET muslim = ?, non_muslim = ?, muslim_slang = ?,"
                             + " non_muslim_slang = ? WHERE abr = ?",
                             [muslim ? 1 : 0, nonMuslim ? 1 : 0, "slang-m-" + abr, "slang-n-" + abr, abr])
    }

    // `count` contents of the language for one audience, named
    // "<prefix> 1" ... in listing order; returns their ids.
    function addContents(languageId, muslim, count, prefix, type) {
        const ids = []
        const first = Number(TestDatabase.rows("SELECT IFNULL(MAX(id), 0) AS n FROM contents")[0].n) + 1
        for (let i = 0; i < count; ++i) {
            const id = first + i
            TestDatabase.execute(
                "INSERT INTO contents (id, name, name_ar, language_id, content_type_id, content_source_id,"
                + " description, description_ar, full_description, content_order, non_muslim_order, locale)"
                + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                [id, (prefix || "Content") + " " + (i + 1), "محتوى " + (i + 1), languageId,
                 typeIds[type || "books"], 1000 + id, "short " + id, "وصف " + id, "long " + id,
                 String(i + 1), String(i + 1), "fr"])
            TestDatabase.execute(
                "INSERT INTO content_categories (subject_category_id, content_id) VALUES (?, ?)",
                [muslim ? 1 : 2, id])
            ids.push(id)
        }
        return ids
    }

    // One content of the language with the given titles; returns its id.
    function addContent(languageId, muslim, name, nameAr, type) {
        const id = Number(TestDatabase.rows("SELECT IFNULL(MAX(id), 0) AS n FROM contents")[0].n) + 1
        TestDatabase.execute(
            "INSERT INTO contents (id, name, name_ar, language_id, content_type_id, content_source_id,"
            + " description, description_ar, full_description, content_order, non_muslim_order, locale)"
            + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            [id, name, nameAr, languageId, typeIds[type || "books"], 1000 + id, "short " + id, "وصف " + id,
             "long " + id, String(id), String(id), "fr"])
        TestDatabase.execute("INSERT INTO content_categories (subject_category_id, content_id) VALUES (?, ?)",
                             [muslim ? 1 : 2, id])
        return id
    }

    // `url`: the address the engine keeps (a link's, for one without a file).
    function addAttachment(contentId, order, extension, file, url) {
        TestDatabase.execute(
            "INSERT INTO content_attachments (content_id, content_order, extension, file, url) VALUES (?, ?, ?, ?, ?)",
            [contentId, order, extension, file, url === undefined ? null : url])
    }

    function addAuthor(contentId, authorId, name) {
        TestDatabase.execute("INSERT INTO authors (id, name) VALUES (?, ?)", [authorId, name])
        TestDatabase.execute("INSERT INTO content_authors (author_id, content_id) VALUES (?, ?)",
                             [authorId, contentId])
    }
}
