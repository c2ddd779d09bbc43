// kovrel-convert run as a separate process, as a user runs it, and what it
// should write: shared by the converter's tests.
#pragma once

#include "temp_folder.h"

#include "picture/raster.h"

#include <optional>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <vector>

namespace converter_testing {

using testing_support::Bytes;

struct Outcome {
    int status = -1;
    Bytes out;
    std::string err;
    long peak_resident_kib = 0;  // the process's peak resident set (its threads' too)
};

struct ConverterRun {
    std::vector<std::string> arguments;
    std::optional<Bytes> input;            // standard input; none: /dev/null
    std::optional<rlim_t> file_size_limit;
    std::optional<std::string> output_to = {};  // standard output into this file instead of a pipe
    bool error_to_terminal = false;             // standard error a terminal instead of a pipe
    std::vector<int> closed = {};               // standard descriptors closed at the start
    // RLIMIT_NPROC: as root, which no such limit binds, the converter runs
    // as nobody (65534) under it.
    std::optional<rlim_t> process_limit = {};
    std::optional<rlim_t> address_space_limit = {};  // RLIMIT_AS
    // RLIMIT_CPU, in seconds: a run that does far more work than it should
    // is stopped by SIGXCPU (or SIGKILL) instead of finishing late.
    std::optional<rlim_t> cpu_seconds_limit = {};
    // Set in the converter's environment besides what the test has.
    std::vector<std::pair<std::string, std::string>> environment = {};
    bool output_to_terminal = false;  // standard output a terminal instead of a pipe
    std::optional<std::string> program = {};  // another copy of kovrel-convert to run
};

// As root, the runs under a process limit are made as nobody (65534), who
// must reach the program and the folder the run works in. A build tree
// nobody cannot reach (a clone in root's own home) is no reason to fail:
// the program is then run from a copy in a folder that nobody reaches. Why
// such a run cannot be made, or nothing when it can: the tests skip it then.
std::optional<std::string> why_nobody_cannot_run_in(const std::string& folder);

// Runs kovrel-convert and collects its exit status and output. Standard
// output is read to its end before standard error, which stays short.
Outcome run_converter(const ConverterRun& run);
Outcome run_converter(const std::vector<std::string>& arguments);

// Starts kovrel-convert without waiting for it: its standard streams are
// /dev/null and every signal has its default action, whatever the test's
// own are. The caller waits for the process.
pid_t start_converter(const std::vector<std::string>& arguments);

// The hidden temporary files of the saves under way in a folder.
std::vector<std::string> temporary_files(const std::string& folder);

// A pattern of distinct colours.
picture::Raster colourful_pattern(int width, int height);

// What the Convert button draws for this pattern's tile and depth map (BMP
// files both).
picture::Raster expected_output(const std::string& pattern, const std::string& depth_map);

} // namespace converter_testing
