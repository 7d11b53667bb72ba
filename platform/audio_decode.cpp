// Whole audio files (ripped CD tracks, streamed wave music) decoded by
// FFmpeg and converted to the mixer's format by libswresample.
#include "platform/ffmpeg_library.h"

#include "platform/audio.h"
#include "platform/media_input.h"

namespace platform {

namespace {

struct Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  ~Decoder() {
    ff::av_frame_free(&frame);
    ff::av_packet_free(&packet);
    ff::swr_free(&swr);
    ff::avcodec_free_context(&codec);
    CloseMediaInput(&format);
  }
};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff::av_strerror(code, text, sizeof text);
  return text;
}

// Converts one decoded frame (or, with null, what the resampler still holds).
bool Convert(Decoder& d, const AVFrame* in, std::vector<int16_t>* pcm) {
  int inSamples = in ? in->nb_samples : 0;
  int room = ff::swr_get_out_samples(d.swr, inSamples);
  if (room <= 0) return true;
  size_t at = pcm->size();
  pcm->resize(at + static_cast<size_t>(room) * kMixChannels);
  uint8_t* out = reinterpret_cast<uint8_t*>(pcm->data() + at);
  int got = ff::swr_convert(d.swr, &out, room, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr, inSamples);
  if (got < 0) return false;
  pcm->resize(at + static_cast<size_t>(got) * kMixChannels);
  return true;
}

bool Drain(Decoder& d, std::vector<int16_t>* pcm) {
  for (;;) {
    int r = ff::avcodec_receive_frame(d.codec, d.frame);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    bool ok = Convert(d, d.frame, pcm);
    ff::av_frame_unref(d.frame);
    if (!ok) return false;
  }
}

}  // namespace

bool DecodeAudioFile(const std::string& windowsPath, std::vector<int16_t>* pcm, std::string* error) {
  pcm->clear();
  if (!ff::Available(error)) return false;
  ff::av_log_set_level(AV_LOG_QUIET);
  Decoder d;
  int r = OpenMediaInput(windowsPath.c_str(), &d.format);
  if (r < 0) {
    *error = AvError(r);
    return false;
  }
  if ((r = ff::avformat_find_stream_info(d.format, nullptr)) < 0) {
    *error = AvError(r);
    return false;
  }
  const AVCodec* codec = nullptr;
  int stream = ff::av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) {
    *error = "no audio stream";
    return false;
  }
  d.codec = ff::avcodec_alloc_context3(codec);
  if (!d.codec || ff::avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar) < 0 ||
      (r = ff::avcodec_open2(d.codec, codec, nullptr)) < 0) {
    *error = "cannot open the decoder";
    return false;
  }
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  AVChannelLayout inLayout;
  if (d.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    ff::av_channel_layout_default(&inLayout, d.codec->ch_layout.nb_channels);
  else
    ff::av_channel_layout_copy(&inLayout, &d.codec->ch_layout);
  r = ff::swr_alloc_set_opts2(&d.swr, &stereo, AV_SAMPLE_FMT_S16, kMixRate, &inLayout, d.codec->sample_fmt,
                          d.codec->sample_rate, 0, nullptr);
  int inChannels = inLayout.nb_channels;
  ff::av_channel_layout_uninit(&inLayout);
  // a mono sound plays at its full level on both sides, as the system's players did
  const double monoToStereo[2] = {1.0, 1.0};
  if (r >= 0 && inChannels == 1) r = ff::swr_set_matrix(d.swr, monoToStereo, 1);
  if (r < 0 || ff::swr_init(d.swr) < 0) {
    *error = "cannot convert the sound";
    return false;
  }
  d.packet = ff::av_packet_alloc();
  d.frame = ff::av_frame_alloc();
  while (ff::av_read_frame(d.format, d.packet) >= 0) {
    bool ours = d.packet->stream_index == stream;
    if (ours) r = ff::avcodec_send_packet(d.codec, d.packet);
    ff::av_packet_unref(d.packet);
    if (ours && r < 0 && r != AVERROR(EAGAIN)) break;  // a damaged packet ends the sound where it is
    if (ours && !Drain(d, pcm)) break;
  }
  ff::avcodec_send_packet(d.codec, nullptr);
  Drain(d, pcm);
  Convert(d, nullptr, pcm);
  if (pcm->empty()) {
    *error = "no sound in the file";
    return false;
  }
  return true;
}

}  // namespace platform
