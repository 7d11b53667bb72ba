#include "platform/media_input.h"

#include "platform/ffmpeg_library.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/fs.h"

namespace platform {

namespace {

constexpr int kBufferBytes = 64 * 1024;

struct FileInput {
  FileHandle file = kInvalidFile;
  int64_t size = 0;
  int64_t at = 0;  // where the next read starts
};

int ReadInput(void* opaque, uint8_t* buffer, int size) {
  auto* in = static_cast<FileInput*>(opaque);
  uint32_t got = 0;
  if (size <= 0 || !FileRead(in->file, buffer, static_cast<uint32_t>(size), &got)) return AVERROR(EIO);
  in->at += got;
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t SeekInput(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<FileInput*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return in->size;
  const int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? in->at + offset
                   : whence == SEEK_END ? in->size + offset : -1;
  if (to < 0 || !FileSeek(in->file, to)) return AVERROR(EINVAL);
  in->at = to;
  return to;
}

void FreeInput(AVIOContext* io) {
  if (!io) return;
  auto* in = static_cast<FileInput*>(io->opaque);
  FileClose(in->file);
  delete in;
  ff::av_freep(&io->buffer);
  ff::avio_context_free(&io);
}

}  // namespace

int OpenMediaInput(const char* windowsPath, AVFormatContext** format) {
  *format = nullptr;
  ff::av_log_set_level(AV_LOG_QUIET);  // a file that cannot play says so by failing, not on the player's terminal
  const std::string host = HostPath(windowsPath);
  if (!host.empty()) return ff::avformat_open_input(format, host.c_str(), nullptr, nullptr);
  FileHandle file = FileOpen(windowsPath, kRead, kOpenExisting);
  if (file == kInvalidFile) return AVERROR(ENOENT);
  auto* in = new FileInput{file, FileSize(file), 0};
  auto* buffer = static_cast<uint8_t*>(ff::av_malloc(kBufferBytes));
  AVIOContext* io = buffer ? ff::avio_alloc_context(buffer, kBufferBytes, 0, in, ReadInput, nullptr, SeekInput) : nullptr;
  *format = io ? ff::avformat_alloc_context() : nullptr;
  if (!*format) {
    if (io) {
      FreeInput(io);
    } else {
      ff::av_free(buffer);
      FileClose(file);
      delete in;
    }
    return AVERROR(ENOMEM);
  }
  (*format)->pb = io;
  // the name still hints at the format, as a host path's would
  const int opened = ff::avformat_open_input(format, windowsPath, nullptr, nullptr);
  if (opened < 0) FreeInput(io);  // a failed open frees the context, never an input of ours
  return opened;
}

void CloseMediaInput(AVFormatContext** format) {
  AVIOContext* ours = *format && ((*format)->flags & AVFMT_FLAG_CUSTOM_IO) ? (*format)->pb : nullptr;
  ff::avformat_close_input(format);
  FreeInput(ours);
}

}  // namespace platform
