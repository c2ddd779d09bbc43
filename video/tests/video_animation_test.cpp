/*
 * Runs frames through make_video_writer into a file save, a pipe and memory, and checks what comes
 * out. The lossless cases add the frames, call finish() and have the result decoded to raw BGRA,
 * so that it can be compared with the source byte for byte. A save needs commit() as well before
 * the new file takes the old one's place.
 */
#include "ffmpeg_tool.h"
#include "temp_folder.h"

#include "picture/picture_file.h"
#include "video/video_animation.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::Bytes;
using testing_support::TempFolder;

std::vector<picture::Raster> noisy_frames(int width, int height, int count)
{
    return testing_support::noisy_frames(width, height, count, 3);
}

Bytes bgra(const std::vector<picture::Raster>& frames)
{
    return testing_support::bgra_bytes(frames);
}

TEST(VideoWriter, SavesEveryFormatLosslesslyThroughTheSafeSave)
{
    TempFolder folder;
    const auto frames = noisy_frames(36, 20, 4);
    for (const video::VideoFormat& format : video::video_formats()) {
        const std::string file = folder.file("clip" + std::string(format.extension));
        // An older file is already at the target, so the save has to replace something and not
        // just create it.
        testing_support::write_bytes(file, Bytes{'o', 'l', 'd'});
        {
            picture::StreamedSave save(file);
            auto writer = video::make_video_writer(save, {format.container, 36, 20, {25, 1}, 0, 1});
            for (const picture::Raster& frame : frames)
                writer->add_frame(frame);
            writer->finish();
            EXPECT_EQ(writer->frame_count(), 4);
            // Not in its place before the save is committed.
            EXPECT_EQ(testing_support::read_bytes(file), (Bytes{'o', 'l', 'd'}));
            save.commit();
        }
        EXPECT_EQ(testing_support::decode_raw_video(file, "bgra"), bgra(frames)) << format.name;
        // One clip per format so far and nothing left beside them: at index 2 the folder must hold
        // 3 entries. The index is a pointer difference, which needs video_formats() to give the
        // same storage on each call.
        EXPECT_EQ(folder.entries().size(), 1u + std::size_t(&format - video::video_formats().data()));
    }
}

TEST(VideoWriter, AFailedVideoLeavesTheOldFile)
{
    TempFolder folder;
    const std::string file = folder.file("clip.mp4");
    testing_support::write_bytes(file, Bytes{'o', 'l', 'd'});
    {
        picture::StreamedSave save(file);
        auto writer = video::make_video_writer(save, {video::Container::mp4, 32, 16, {25, 1}, 18, 1});
        writer->add_frame(noisy_frames(32, 16, 1)[0]);
        // The sides are swapped: 16 x 32 has the same 512 pixels as 32 x 16, so comparing pixel
        // counts would not be enough. The save then leaves its scope without commit().
        EXPECT_THROW(writer->add_frame(picture::Raster::unset(16, 32)), picture::EAnimationError);
    }
    EXPECT_EQ(testing_support::read_bytes(file), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"clip.mp4"}));
}

TEST(VideoWriter, StreamsIntoAPipe)
{
    TempFolder folder;
    const auto frames = noisy_frames(32, 24, 3);
    for (const video::VideoFormat& format : video::video_formats()) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string file = folder.file("piped" + std::string(format.extension));
        const pid_t reader = ::fork();
        // The child must close its copy of the write end, or its read() would never report the end
        // of the pipe. It leaves by _exit(), which skips the destructors of objects that belong to
        // the parent.
        if (reader == 0) {
            ::close(ends[1]);
            FILE* out = std::fopen(file.c_str(), "wb");
            char buffer[65536];
            for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
                std::fwrite(buffer, 1, std::size_t(n), out);
            std::fclose(out);
            ::_exit(0);
        }
        ::close(ends[0]);
        {
            // The inner block ends the writer and the sink while the descriptor is still open;
            // closing it afterwards ends the child's loop.
            video::DescriptorSink sink(ends[1]);
            auto writer = video::make_video_writer(sink, {format.container, 32, 24, {25, 1}, 0, 1}, true);
            for (const picture::Raster& frame : frames)
                writer->add_frame(frame);
            writer->finish();
        }
        ::close(ends[1]);
        // The file is complete only after the child's fclose(), so the wait has to come before the
        // decoding.
        int status = 0;
        ::waitpid(reader, &status, 0);
        EXPECT_EQ(testing_support::decode_raw_video(file, "bgra"), bgra(frames)) << format.name;
    }
}

} // namespace

namespace {

TEST(VideoWriter, TheSameFramesGiveTheSameBytes)
{
    TempFolder folder;
    const auto frames = noisy_frames(32, 24, 3);
    for (const video::VideoFormat& format : video::video_formats()) {
        // Both the lossless setting and the format's default are encoded twice from the same
        // frames, each run with its own writer and sink.
        for (const int crf : {0, format.default_crf}) {
            std::vector<Bytes> files;
            for (int run = 0; run < 2; ++run) {
                picture::MemorySink sink;
                auto writer = video::make_video_writer(sink, {format.container, 32, 24, {25, 1}, crf, 2});
                for (const picture::Raster& frame : frames)
                    writer->add_frame(frame);
                writer->finish();
                files.push_back(sink.bytes());
            }
            EXPECT_EQ(files[0], files[1]) << format.name << " at " << crf;
        }
    }
}

} // namespace
