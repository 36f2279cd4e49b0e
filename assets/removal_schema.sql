-- SPDX-License-Identifier: GPL-3.0-or-later
-- What a removal of a language for one audience still has to do, so that a
-- removal cut by a crash or a kill finishes at the next start (see
-- src/core/library/library_removal.h). They make layout 3: a start migrates
-- older files by running this script, and the empty database that the build
-- makes runs it after the search's tables. IF NOT EXISTS everywhere, so that
-- running it on a file that has them changes nothing.

-- A removal asked for whose rows are not removed yet.
CREATE TABLE IF NOT EXISTS removals_pending (
  language_id INTEGER NOT NULL,
  type        TEXT NOT NULL,
  PRIMARY KEY (language_id, type)
);
-- Contents whose rows are removed and whose folders in the storage folder
-- are not yet. Their ids are not given to new contents until the folders are
-- gone, so that a new content never finds an old content's files.
CREATE TABLE IF NOT EXISTS removed_content_folders (
  content_id INTEGER PRIMARY KEY
);
