/*
 * Boils match traces down to figures per level and writes them as CSV. ReadTrace turns one trace
 * into a RunResult, Summarise folds a level's results into a LevelFigures, and WriteCsv prints one
 * row for each of those.
 */
#include "devtools/BalanceReport.h"

#include <cstdio>
#include <fstream>
#include <istream>

#include <nlohmann/json.hpp>

#include "devtools/LevelTable.h"
#include "devtools/MatchSession.h"

namespace Arena::Balance {

RunResult ReadTrace(std::istream& in) {
  RunResult r;
  double start = 0.0, last = 0.0;
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a bad line yields a discarded value, which is no object and so is
    // skipped.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    std::string kind = j.value("kind", "");
    // A line without a numeric time takes the previous line's, so it cannot pull the duration back
    // to zero.
    double t = j.contains("t") && j["t"].is_number() ? j["t"].get<double>() : last;
    last = t;
    // Until the first throw, a later scene line moves the start: scenes at 0 and 3 with a result
    // at 40 give 37 seconds.
    if (kind == "scene") {
      // The match starts with its scene (a run starts in one scene only).
      if (r.throws == 0 && r.rivalThrows == 0) start = t;
    } else if (kind == "throw") {
      if (j.value("side", "") == "Ai") ++r.rivalThrows;
      else ++r.throws;
    } else if (kind == "log" && !j.contains("level")) {
      std::string text = j.value("text", "");
      bool win = text == MatchSession::kWin;
      if (win || text == MatchSession::kRivalWin || text == MatchSession::kSoloLoss) {
        r.decided = true;
        r.won = win;
        r.duration = t - start;
        return r;
      }
    }
  }
  r.duration = last - start;
  return r;
}

LevelFigures Summarise(int level, const std::string& scene, int kind, const std::vector<RunResult>& runs) {
  LevelFigures f;
  f.level = level;
  f.scene = scene;
  f.kind = kind;
  f.runs = static_cast<int>(runs.size());
  double throws = 0, rival = 0, duration = 0;
  for (const RunResult& r : runs) {
    throws += r.throws;
    rival += r.rivalThrows;
    if (r.decided) {
      ++f.decided;
      duration += r.duration;
      if (r.won) ++f.wins;
    }
  }
  // Throws are averaged over all runs but duration over decided ones only, so runs that hit the
  // time limit do not stretch it.
  if (f.runs) {
    f.meanThrows = throws / f.runs;
    f.meanRivalThrows = rival / f.runs;
  }
  if (f.decided) f.meanDuration = duration / f.decided;
  return f;
}

bool WriteCsv(const std::string& path, const std::vector<LevelFigures>& levels, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out << "level,kind,win_rate,mean_throws,mean_duration,scene,runs,decided,mean_rival_throws\n";
  char buf[256];
  for (const LevelFigures& f : levels) {
    // Scene names come from the level table; keep them from breaking the row.
    std::string scene;
    // Replacing these characters keeps the row at nine columns without quoting.
    for (char c : f.scene) scene += (c == ',' || c == '"' || c == '\n' || c == '\r') ? '_' : c;
    std::snprintf(buf, sizeof buf, "%d,%s,%.3f,%.2f,%.2f,%s,%d,%d,%.2f\n", f.level, LevelTable::KindName(f.kind),
                  f.winRate(), f.meanThrows, f.meanDuration, scene.c_str(), f.runs, f.decided, f.meanRivalThrows);
    out << buf;
  }
  // Flushing first makes a failed write of buffered rows show in the stream state tested next.
  out.flush();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Arena::Balance
