/*
 * Checks an archive by running outside ZIP readers as child programs. Each check reports "" on
 * success, or the reader's name, its exit status and its combined output.
 */
#include "support/process.h"
#include "support/zip_readers.h"

namespace tamsel::test {

namespace {

std::string problem(const Ran& r, const char* who) {
  return std::string(who) + " exited " + std::to_string(r.status) + ":\n" + r.output;
}

bool has(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

}  // namespace

std::string unzip_problem(const std::string& archive) {
  Ran r = run_program({"unzip", "-tq", archive});
  // The exit status alone is not enough; the summary line must also appear.
  if (r.status != 0 || !has(r.output, "No errors detected")) return problem(r, "unzip -tq");
  return {};
}

std::string sevenzip_problem(const std::string& archive) {
  Ran r = run_program({"7z", "t", archive});
  // 7z exits 0 after some header warnings: its report must be clean too.
  for (const char* bad : {"WARNING", "Warning", "ERROR", "Error", "Unexpected", "Headers"}) {
    if (has(r.output, bad)) return problem(r, "7z t");
  }
  if (r.status != 0 || !has(r.output, "Everything is Ok")) return problem(r, "7z t");
  return {};
}

std::string bsdtar_problem(const std::string& archive) {
  // With -O, members are extracted to stdout, which is dropped here. The output then holds only
  // stderr, so any message at all is treated as a problem.
  Ran r = run_program({"bsdtar", "-xOf", archive}, false);
  if (r.status != 0 || !r.output.empty()) return problem(r, "bsdtar -xOf");
  return {};
}

std::string python_problem(const std::string& archive, const std::string& source_folder,
                           const std::string& names_encoding) {
  std::vector<std::string> argv = {"python3", TAMSEL_READ_MEMBERS, archive};
  if (!source_folder.empty()) argv.push_back(source_folder);
  // The encoding is passed only after a source folder, because the script takes its arguments by
  // position.
  if (!source_folder.empty() && !names_encoding.empty()) argv.push_back(names_encoding);
  Ran r = run_program(argv);
  // The script's output must begin with "ok ".
  if (r.status != 0 || r.output.rfind("ok ", 0) != 0) return problem(r, "python zipfile");
  return {};
}

}  // namespace tamsel::test
