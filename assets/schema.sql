-- SPDX-License-Identifier: GPL-3.0-or-later
-- The empty database that the first start copies into place.
-- Integer primary keys are row ids, so "largest id + 1" and SQLite's own
-- assignment give the same numbers.
PRAGMA journal_mode = WAL;
PRAGMA page_size = 4096;
-- The layout's version, equal to schema::kCurrentVersion in the program
-- (src/core/database/schema_version.h); a test checks the two agree.
PRAGMA user_version = 1;

CREATE TABLE site_settings (
  key   TEXT NOT NULL,
  value TEXT
);

CREATE TABLE sync_operations (
  id              INTEGER PRIMARY KEY,
  name            TEXT,
  is_update       INTEGER,
  operation_start TEXT,
  operation_end   TEXT,
  is_completed    INTEGER,
  is_running      INTEGER DEFAULT 0,
  is_paused       INTEGER,
  operation_query TEXT,
  last_content_id INTEGER,
  created_at      TEXT,
  language_id     INTEGER,
  type            TEXT,
  update_every    INTEGER
);

CREATE TABLE languages (
  id               INTEGER PRIMARY KEY,
  name_ar          TEXT,
  name_en          TEXT,
  abr              TEXT,
  locale           TEXT,
  language_order   NUMERIC,
  original_name    TEXT,
  muslim_slang     TEXT,
  non_muslim_slang TEXT,
  created_at       TEXT,
  muslim           INTEGER DEFAULT 0,
  non_muslim       INTEGER DEFAULT 0
);

CREATE TABLE content_types (
  id         INTEGER PRIMARY KEY,
  name       TEXT,
  key        TEXT,
  created_at TEXT
);

CREATE TABLE priorities (
  id             INTEGER PRIMARY KEY,
  name           TEXT,
  priority_order NUMERIC,
  created_at     TEXT
);

-- Columns without a declared type keep whatever the server sent (number or
-- text) as it arrived.
CREATE TABLE contents (
  id                 INTEGER PRIMARY KEY,
  name               TEXT,
  name_ar            TEXT,
  image              TEXT,
  original_item      INTEGER,
  is_featured        INTEGER,
  source_content_id  INTEGER,
  source_language_id,
  translated_id      INTEGER,
  impression_count   INTEGER,
  rating_count       INTEGER,
  language_id        INTEGER,
  content_type_id    INTEGER,
  content_status_id,
  priority_id        INTEGER,
  content_source_id  INTEGER,
  age_group_id,
  targeted_group_id,
  avg_rating,
  version,
  version_info,
  description        TEXT,
  description_ar     TEXT,
  full_description   TEXT,
  non_muslim_order   TEXT,
  content_order      TEXT,
  locale             TEXT
);

CREATE TABLE subject_categories (
  id          INTEGER PRIMARY KEY,
  name        TEXT,
  source_id   INTEGER,
  language_id INTEGER,
  locale      TEXT,
  created_at  TEXT
);

CREATE TABLE content_categories (
  id                  INTEGER PRIMARY KEY,
  subject_category_id INTEGER,
  content_id          INTEGER,
  type                TEXT
);

CREATE TABLE content_attachments (
  content_id    INTEGER,
  content_order NUMERIC,
  size,
  extension     TEXT,
  url           TEXT,
  file          TEXT,
  description,
  updated       INTEGER,
  created_at    TEXT
);

CREATE TABLE authors (
  id         INTEGER PRIMARY KEY,
  name       TEXT,
  locale,
  source_id  INTEGER,
  created_at TEXT
);

CREATE TABLE content_authors (
  author_id  INTEGER,
  content_id INTEGER
);

-- Indexes for the screens' queries and the engine's lookups.
-- A listing walks one language's contents in the order "rows with an order
-- value first"; these expression indexes hand them over already sorted, by
-- id within each group. They also carry what the listing filters on (the
-- names for a search, the content type for the join), so rows that a search
-- or the page offset skips are never read from the table itself.
CREATE INDEX idx_contents_language_muslim_order
  ON contents (language_id, content_order IS NULL, id, content_type_id, name, name_ar);
CREATE INDEX idx_contents_language_non_muslim_order
  ON contents (language_id, non_muslim_order IS NULL, id, content_type_id, name, name_ar);
CREATE INDEX idx_contents_source_content_id ON contents (source_content_id);
CREATE INDEX idx_content_categories_content
  ON content_categories (content_id, subject_category_id);
CREATE INDEX idx_subject_categories_source_id ON subject_categories (source_id, locale);
CREATE INDEX idx_content_attachments_content
  ON content_attachments (content_id, content_order);
CREATE INDEX idx_content_authors_content ON content_authors (content_id, author_id);
CREATE INDEX idx_content_authors_author ON content_authors (author_id, content_id);
CREATE INDEX idx_authors_source_id ON authors (source_id);
CREATE INDEX idx_sync_operations_language ON sync_operations (language_id, type);
CREATE INDEX idx_sync_operations_due
  ON sync_operations (is_completed, is_paused, operation_start);
CREATE INDEX idx_languages_abr_locale ON languages (abr, locale);
CREATE INDEX idx_content_types_key ON content_types (key);
CREATE INDEX idx_priorities_name ON priorities (name);
CREATE INDEX idx_site_settings_key ON site_settings (key);
