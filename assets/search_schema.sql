-- The search's own tables: the folded texts of every content and two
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
CREATE VIRTUAL TABLE IF NOT EXISTS search_words USING fts5(
  name, name_ar, author, description,
  content = 'search_texts', content_rowid = 'key',
  tokenize = 'unicode61 remove_diacritics 0', prefix = '1 2', detail = column, columnsize = 0
);
CREATE VIRTUAL TABLE IF NOT EXISTS search_trigrams USING fts5(
  name, name_ar,
  content = 'search_texts', content_rowid = 'key',
  tokenize = 'trigram', detail = none, columnsize = 0
);
CREATE TRIGGER IF NOT EXISTS search_texts_inserted AFTER INSERT ON search_texts BEGIN
  INSERT INTO search_words (rowid, name, name_ar, author, description)
    VALUES (new.key, new.name, new.name_ar, new.author, new.description);
  INSERT INTO search_trigrams (rowid, name, name_ar) VALUES (new.key, new.name, new.name_ar);
END;
CREATE TRIGGER IF NOT EXISTS search_texts_deleted AFTER DELETE ON search_texts BEGIN
  INSERT INTO search_words (search_words, rowid, name, name_ar, author, description)
    VALUES ('delete', old.key, old.name, old.name_ar, old.author, old.description);
  INSERT INTO search_trigrams (search_trigrams, rowid, name, name_ar)
    VALUES ('delete', old.key, old.name, old.name_ar);
END;
CREATE TRIGGER IF NOT EXISTS search_texts_updated AFTER UPDATE ON search_texts BEGIN
  INSERT INTO search_words (search_words, rowid, name, name_ar, author, description)
    VALUES ('delete', old.key, old.name, old.name_ar, old.author, old.description);
  INSERT INTO search_trigrams (search_trigrams, rowid, name, name_ar)
    VALUES ('delete', old.key, old.name, old.name_ar);
  INSERT INTO search_words (rowid, name, name_ar, author, description)
    VALUES (new.key, new.name, new.name_ar, new.author, new.description);
  INSERT INTO search_trigrams (rowid, name, name_ar) VALUES (new.key, new.name, new.name_ar);
END;
