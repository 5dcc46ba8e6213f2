#include "quality/qc_schema.h"

namespace orvane {
namespace {

// Version 1. Colours and tolerance sets as they were when an evaluation used them are kept
// once each (judgement_bases), so that every evaluation can be recomputed with its own.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE standards(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  note TEXT NOT NULL,
  created_at TEXT NOT NULL,
  colour TEXT NOT NULL);
CREATE TABLE tolerance_sets(
  standard_id INTEGER PRIMARY KEY REFERENCES standards(id) ON DELETE CASCADE,
  conditions TEXT NOT NULL,
  formula TEXT NOT NULL,
  delta_e_limit REAL NOT NULL,
  warn_fraction REAL NOT NULL,
  dl_lower REAL, dl_upper REAL,
  dc_lower REAL, dc_upper REAL,
  dh_lower REAL, dh_upper REAL,
  da_lower REAL, da_upper REAL,
  db_lower REAL, db_upper REAL,
  mi_limit REAL);
CREATE TABLE judgement_bases(
  id INTEGER PRIMARY KEY,
  standard_id INTEGER NOT NULL REFERENCES standards(id) ON DELETE CASCADE,
  colour TEXT NOT NULL,
  tolerance TEXT NOT NULL,
  UNIQUE(standard_id, colour, tolerance));
CREATE TABLE evaluations(
  id INTEGER PRIMARY KEY,
  standard_id INTEGER NOT NULL REFERENCES standards(id) ON DELETE CASCADE,
  basis_id INTEGER NOT NULL REFERENCES judgement_bases(id) ON DELETE CASCADE,
  sample_file TEXT NOT NULL,
  sample_name TEXT NOT NULL,
  evaluated_at TEXT NOT NULL,
  verdict INTEGER NOT NULL CHECK(verdict BETWEEN 0 AND 2),
  delta_e REAL NOT NULL,
  spread REAL,
  sample_deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX evaluations_by_time ON evaluations(standard_id, evaluated_at, delta_e, verdict);
CREATE INDEX evaluations_by_sample ON evaluations(sample_file);
CREATE INDEX evaluations_by_basis ON evaluations(basis_id);
CREATE TABLE condition_values(
  evaluation_id INTEGER NOT NULL REFERENCES evaluations(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  condition TEXT NOT NULL,
  standard_l REAL NOT NULL, standard_a REAL NOT NULL, standard_b REAL NOT NULL,
  sample_l REAL NOT NULL, sample_a REAL NOT NULL, sample_b REAL NOT NULL,
  dl REAL NOT NULL, da REAL NOT NULL, db REAL NOT NULL, dc REAL NOT NULL, dh REAL NOT NULL,
  delta_e REAL NOT NULL,
  verdict INTEGER NOT NULL,
  metamerism_index REAL,
  metamerism_verdict INTEGER,
  PRIMARY KEY(evaluation_id, position)) WITHOUT ROWID;
)sql";

// Version 2: the time index also orders by id and covers ΔE and the verdict, so that the batch
// table reads a page in the list's order, and the statistics and the trend read no row.
constexpr const char* kVersion2 = R"sql(
DROP INDEX evaluations_by_time;
CREATE INDEX evaluations_by_time ON evaluations(standard_id, evaluated_at, id, delta_e, verdict);
)sql";

constexpr const char* kSteps[] = {kVersion1, kVersion2};

}  // namespace

std::span<const char* const> QcSchemaSteps() { return kSteps; }

}  // namespace orvane
