// FFmpeg's input for a media file named by a Windows path: opened by its
// host path when it has one, else read through the file layer with its reads
// and seeks (a file on a disc image, which has no host path).
#pragma once

struct AVFormatContext;

namespace platform {

// avformat_open_input's result: 0, or an AVERROR; *format is null on failure.
int OpenMediaInput(const char* windowsPath, AVFormatContext** format);
// Closes the input, and the file read behind it.
void CloseMediaInput(AVFormatContext** format);

}  // namespace platform
