-- SPDX-License-Identifier: GPL-3.0-or-later
-- The search's own tables: the folded texts of every content and three
-- full-text indexes over them (see src/core/search/search_index.h). They make
-- layout 2: a start migrates older files by running this script, and the
-- empty database that the build makes runs it after schema.sql. IF NOT EXISTS
-- everywhere, so that running it on a file that has them changes nothing.

CREATE TABLE IF NOT EXISTS search_state (
  key   TEXT PRIMARY KEY,
  value INTEGER
);
CREATE TABLE IF NOT EXISTS search_texts (
  key         INTEGER PRIMARY KEY,
  content_id  INTEGER NOT NULL UNIQUE,
  name        TEXT,
  name_ar     TEXT,
  author      TEXT,
  description TEXT
);
-- The contents written since the indexes were last brought up to date: the
-- engine adds texts one content at a time, and indexing them in batches costs
-- a fraction of indexing each alone.
CREATE TABLE IF NOT EXISTS search_pending (
  key INTEGER PRIMARY KEY
);
-- Whole words of the titles and the authors' names, and beginnings of one or
-- two letters (longer beginnings are found through the pieces of three).
CREATE VIRTUAL TABLE IF NOT EXISTS search_words USING fts5(
  name, name_ar, author,
  content = 'search_texts', content_rowid = 'key',
  tokenize = 'unicode61 remove_diacritics 0', prefix = '1 2', detail = column, columnsize = 0
);
-- Whole words of the descriptions: long texts, so no beginnings of words.
CREATE VIRTUAL TABLE IF NOT EXISTS search_descriptions USING fts5(
  description,
  content = 'search_texts', content_rowid = 'key',
  tokenize = 'unicode61 remove_diacritics 0', detail = none, columnsize = 0
);
-- Pieces of three letters of the titles and authors, for words inside words
-- and beginnings of words of three letters or more.
CREATE VIRTUAL TABLE IF NOT EXISTS search_trigrams USING fts5(
  name, name_ar, author,
  content = 'search_texts', content_rowid = 'key',
  tokenize = 'trigram', detail = none, columnsize = 0
);
-- A new row waits for the next batch; a row that leaves takes its entries out
-- of the indexes when it was indexed, or out of the queue when it was not.
CREATE TRIGGER IF NOT EXISTS search_texts_inserted AFTER INSERT ON search_texts BEGIN
  INSERT OR IGNORE INTO search_pending (key) VALUES (new.key);
END;
CREATE TRIGGER IF NOT EXISTS search_texts_deleted AFTER DELETE ON search_texts BEGIN
  INSERT INTO search_words (search_words, rowid, name, name_ar, author)
    SELECT 'delete', old.key, old.name, old.name_ar, old.author
    WHERE NOT EXISTS (SELECT 1 FROM search_pending WHERE key == old.key);
  INSERT INTO search_descriptions (search_descriptions, rowid, description)
    SELECT 'delete', old.key, old.description
    WHERE NOT EXISTS (SELECT 1 FROM search_pending WHERE key == old.key);
  INSERT INTO search_trigrams (search_trigrams, rowid, name, name_ar, author)
    SELECT 'delete', old.key, old.name, old.name_ar, old.author
    WHERE NOT EXISTS (SELECT 1 FROM search_pending WHERE key == old.key);
  DELETE FROM search_pending WHERE key == old.key;
END;
