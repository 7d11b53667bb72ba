// FFmpeg, opened at run time rather than linked: a linked FFmpeg has the
// loader find and bind a hundred libraries before main, on the main thread,
// at every start. Calls go through ff::name(...), each checked against
// FFmpeg's own declaration; ff::Available() opens the libraries.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <utility>

// Every FFmpeg function the player calls, with the library that has it.
#define QV_FFMPEG_FUNCTIONS(X)                                                                                    \
  X(kAvUtil, av_channel_layout_copy)                                                                              \
  X(kAvUtil, av_channel_layout_default)                                                                           \
  X(kAvUtil, av_channel_layout_uninit)                                                                            \
  X(kAvUtil, av_frame_alloc)                                                                                      \
  X(kAvUtil, av_frame_clone)                                                                                      \
  X(kAvUtil, av_frame_free)                                                                                       \
  X(kAvUtil, av_frame_unref)                                                                                      \
  X(kAvUtil, av_free)                                                                                             \
  X(kAvUtil, av_freep)                                                                                            \
  X(kAvUtil, av_log_set_level)                                                                                    \
  X(kAvUtil, av_malloc)                                                                                           \
  X(kAvUtil, av_rescale)                                                                                          \
  X(kAvUtil, av_rescale_q)                                                                                        \
  X(kAvUtil, av_strerror)                                                                                         \
  X(kAvCodec, av_packet_alloc)                                                                                    \
  X(kAvCodec, av_packet_free)                                                                                     \
  X(kAvCodec, av_packet_unref)                                                                                    \
  X(kAvCodec, avcodec_alloc_context3)                                                                             \
  X(kAvCodec, avcodec_find_decoder)                                                                               \
  X(kAvCodec, avcodec_free_context)                                                                               \
  X(kAvCodec, avcodec_open2)                                                                                      \
  X(kAvCodec, avcodec_parameters_to_context)                                                                      \
  X(kAvCodec, avcodec_receive_frame)                                                                              \
  X(kAvCodec, avcodec_send_packet)                                                                                \
  X(kAvFormat, av_find_best_stream)                                                                               \
  X(kAvFormat, av_guess_frame_rate)                                                                               \
  X(kAvFormat, av_read_frame)                                                                                     \
  X(kAvFormat, avformat_alloc_context)                                                                            \
  X(kAvFormat, avformat_close_input)                                                                              \
  X(kAvFormat, avformat_find_stream_info)                                                                         \
  X(kAvFormat, avformat_open_input)                                                                               \
  X(kAvFormat, avio_alloc_context)                                                                                \
  X(kAvFormat, avio_context_free)                                                                                 \
  X(kSwResample, swr_alloc_set_opts2)                                                                             \
  X(kSwResample, swr_convert)                                                                                     \
  X(kSwResample, swr_free)                                                                                        \
  X(kSwResample, swr_get_out_samples)                                                                             \
  X(kSwResample, swr_init)                                                                                        \
  X(kSwResample, swr_set_matrix)                                                                                  \
  X(kSwScale, sws_freeContext)                                                                                    \
  X(kSwScale, sws_getCachedContext)                                                                               \
  X(kSwScale, sws_scale)

namespace platform::ff {

enum Library { kAvUtil, kAvCodec, kAvFormat, kSwScale, kSwResample, kLibraries };

struct Functions {
#define QV_FFMPEG_SLOT(library, name) decltype(&::name) name = nullptr;
  QV_FFMPEG_FUNCTIONS(QV_FFMPEG_SLOT)
#undef QV_FFMPEG_SLOT
};

// Opens the libraries the first time (or waits for PreloadMediaLibraries'
// thread to); false, with the library or functions missing, when they cannot be.
bool Available(std::string* error = nullptr);
// The functions found (opening the libraries if no one has yet); null where
// Available() says false.
const Functions& Get();

#define QV_FFMPEG_CALL(library, name) \
  template <class... Args>            \
  inline auto name(Args&&... args) {  \
    return Get().name(std::forward<Args>(args)...); \
  }
QV_FFMPEG_FUNCTIONS(QV_FFMPEG_CALL)
#undef QV_FFMPEG_CALL

}  // namespace platform::ff
