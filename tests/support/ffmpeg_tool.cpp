/*
 * Runs ffmpeg and ffprobe as child processes and trades data with them through scratch files named
 * after the video path, which the helpers remove after use. Encoding, decoding and probing all go
 * through run_ffmpeg_tool, which blocks until the child ends. Frames from noisy_frames, flattened
 * by bgra_bytes, can be fed to encode_raw_video and compared with what decode_raw_video returns.
 */
#include "ffmpeg_tool.h"

#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

int run_ffmpeg_tool(const std::string& program, const std::vector<std::string>& arguments, const std::string& output)
{
    std::vector<std::string> words{program, "-hide_banner", "-loglevel", "error", "-nostdin"};
    if (program == "ffprobe")
        words.pop_back();  // ffprobe reads no standard input
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, which must not change from here until the child
    // is started. The null at the end closes the list.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Error output is thrown away, so the exit status is the only sign of what went wrong.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error(program + " could not be started");
    int status = 0;
    // A signal can interrupt waitpid, which then returns -1; it is called again until the child
    // has been reaped.
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child killed by a signal reports as a shell would: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void encode_raw_video(const std::string& video, const Bytes& frames, const std::string& pixel_format, int width,
                      int height, const std::string& rate, const std::vector<std::string>& codec)
{
    const std::string raw = video + ".raw";
    write_bytes(raw, frames);
    // Raw video has no header, so format, size and rate must be told before -i, where options
    // describe the input. The codec's options follow it and so apply to the output.
    std::vector<std::string> arguments{"-f", "rawvideo", "-pix_fmt", pixel_format, "-s",
                                       std::to_string(width) + "x" + std::to_string(height), "-r", rate, "-i", raw};
    arguments.insert(arguments.end(), codec.begin(), codec.end());
    arguments.insert(arguments.end(), {"-y", video});
    const int status = run_ffmpeg_tool("ffmpeg", arguments);
    ::unlink(raw.c_str());
    // Checked only after the raw file is removed, so a failure leaves none behind.
    if (status != 0)
        throw std::runtime_error("ffmpeg could not make " + video);
}

Bytes decode_raw_video(const std::string& video, const std::string& pixel_format)
{
    const std::string raw = video + ".decoded";
    const int status =
        run_ffmpeg_tool("ffmpeg", {"-i", video, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", pixel_format, "-y", raw});
    // A failed decoding gives no bytes instead of an exception.
    Bytes frames = status == 0 ? read_bytes(raw) : Bytes{};
    ::unlink(raw.c_str());
    return frames;
}

std::string probe_video(const std::string& video, const std::string& entry)
{
    const std::string said = video + ".probe";
    // The duration is asked of the container, anything else of the stream.
    const bool of_format = entry == "duration";
    run_ffmpeg_tool("ffprobe",
                    {"-select_streams", "v:0", "-count_frames", "-show_entries",
                     (of_format ? "format=" : "stream=") + entry, "-of", "default=noprint_wrappers=1:nokey=1", video},
                    said);
    const Bytes bytes = read_bytes(said);
    ::unlink(said.c_str());
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::vector<picture::Raster> noisy_frames(int width, int height, int count, unsigned seed)
{
    std::vector<picture::Raster> frames;
    // The standard fixes the sequence of mt19937, so a seed gives the same frames with any
    // library.
    std::mt19937 random(seed);
    for (int frame = 0; frame < count; ++frame) {
        picture::Raster picture = picture::Raster::unset(width, height);
        for (std::size_t i = 0; i < picture.pixel_count(); ++i)
            picture.data()[i] = 0xFF000000u | (random() & 0xFFFFFFu);
        frames.push_back(std::move(picture));
    }
    return frames;
}

Bytes bgra_bytes(const std::vector<picture::Raster>& frames)
{
    Bytes bytes;
    for (const picture::Raster& frame : frames) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(frame.data());
        bytes.insert(bytes.end(), first, first + frame.pixel_count() * 4);
    }
    return bytes;
}

} // namespace testing_support
