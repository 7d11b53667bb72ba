#include "platform/movie_decoder.h"

#include "platform/ffmpeg_library.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/media_input.h"

namespace platform {

namespace {

constexpr int64_t kFallbackFrameMs = 40;
constexpr int kMaxAudioBlock = 1 << 16;  // output frames one decoded audio frame may give

AVCodecContext* OpenDecoder(AVFormatContext* format, int stream) {
  AVCodecParameters* params = format->streams[stream]->codecpar;
  const AVCodec* codec = ff::avcodec_find_decoder(params->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = ff::avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  // One thread: the decoder thread is the movie's own, and the output does
  // not depend on how work was split.
  context->thread_count = 1;
  if (ff::avcodec_parameters_to_context(context, params) < 0 || ff::avcodec_open2(context, codec, nullptr) < 0) {
    ff::avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// Scales a decoded picture into out's pixels; false when no scaler fits it
// (the frame is then black).
void Scale(SwsContext** scaler, const AVFrame* f, int width, int height, MovieFrame* out) {
  *scaler = ff::sws_getCachedContext(*scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                                 AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  out->pixels.resize(static_cast<size_t>(width) * height);
  if (!*scaler) {
    std::fill(out->pixels.begin(), out->pixels.end(), 0xFF000000u);
    return;
  }
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out->pixels.data()), nullptr, nullptr, nullptr};
  int strides[4] = {width * 4, 0, 0, 0};
  ff::sws_scale(*scaler, f->data, f->linesize, 0, f->height, planes, strides);
}

// Scaling takes most of a movie's time, and each frame scales on its own:
// a few threads, each with a scaler of its own, scale the frames decoded
// ahead while the decoder goes on, and the frames come out in the order
// they were decoded. A frame's pixels are the same whichever thread made them.
class FrameScalers {
 public:
  static constexpr size_t kThreads = 3;

  FrameScalers(int width, int height) : width_(width), height_(height) {
    try {
      for (size_t i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // fewer threads (or none: Add then scales on the caller's thread)
    }
  }
  ~FrameScalers() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
    for (auto& job : jobs_) ff::av_frame_free(&job->source);
    ff::sws_freeContext(ownScaler_);
  }

  // Takes a reference to source; its frame comes out of Take later.
  void Add(const AVFrame* source, MovieFrame frame) {
    auto job = std::make_unique<Job>();
    job->frame = std::move(frame);
    job->source = threads_.empty() ? nullptr : ff::av_frame_clone(source);
    if (!job->source) {  // no thread or no reference: scaled here and now
      Scale(&ownScaler_, source, width_, height_, &job->frame);
      job->done = true;
    }
    std::lock_guard<std::mutex> lock(m_);
    if (!job->done) todo_.push_back(job.get());
    jobs_.push_back(std::move(job));
    work_.notify_one();
  }

  // Moves the frames scaled, in order, to out: at least until no more than
  // `ahead` are still at work.
  void Take(std::vector<MovieFrame>* out, size_t ahead) {
    std::unique_lock<std::mutex> lock(m_);
    while (!jobs_.empty()) {
      Job& front = *jobs_.front();
      if (!front.done) {
        if (jobs_.size() <= ahead) return;
        done_.wait(lock, [&] { return front.done; });
      }
      out->push_back(std::move(front.frame));
      jobs_.pop_front();
    }
  }

 private:
  struct Job {
    AVFrame* source = nullptr;
    MovieFrame frame;
    bool done = false;
  };

  void Work() {
    RunOnAnyCpu();
    SwsContext* scaler = nullptr;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      work_.wait(lock, [&] { return stop_ || !todo_.empty(); });
      if (stop_) break;
      Job* job = todo_.front();
      todo_.pop_front();
      lock.unlock();
      Scale(&scaler, job->source, width_, height_, &job->frame);
      ff::av_frame_free(&job->source);
      lock.lock();
      job->done = true;
      done_.notify_all();
    }
    ff::sws_freeContext(scaler);
  }

  const int width_, height_;
  std::mutex m_;
  std::condition_variable work_, done_;
  std::deque<std::unique_ptr<Job>> jobs_;  // in the order decoded
  std::deque<Job*> todo_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
  SwsContext* ownScaler_ = nullptr;
};

}  // namespace

struct MovieDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoStream = -1, audioStream = -1;
  std::unique_ptr<FrameScalers> scalers;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int width = 0, height = 0, rate = 0;
  int64_t originMs = 0;
  int64_t frameMs = kFallbackFrameMs;
  int64_t lastVideoMs = -1;
  bool audioPlaced = false;    // the first samples have been put on the timeline
  int64_t audioDropFrames = 0;  // samples before the movie's start still to drop
  bool draining = false, done = false;
  std::vector<int16_t> converted;

  ~Impl() {
    if (!ff::Available()) return;  // nothing was made without FFmpeg
    scalers.reset();
    ff::av_frame_free(&frame);
    ff::av_packet_free(&packet);
    ff::swr_free(&resampler);
    ff::avcodec_free_context(&video);
    ff::avcodec_free_context(&audio);
    CloseMediaInput(&format);
  }

  int64_t MsOf(int64_t ts, AVRational base) const {
    return ff::av_rescale_q(ts, base, AVRational{1, 1000}) - originMs;
  }

  bool OpenAudio() {
    audio = OpenDecoder(format, audioStream);
    if (!audio) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in;
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio->ch_layout.nb_channels <= 0)
      ff::av_channel_layout_default(&in, std::max(audio->ch_layout.nb_channels, 1));
    else
      ff::av_channel_layout_copy(&in, &audio->ch_layout);
    int made = ff::swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, rate, &in, audio->sample_fmt,
                                   audio->sample_rate, 0, nullptr);
    ff::av_channel_layout_uninit(&in);
    if (made < 0 || ff::swr_init(resampler) < 0) {
      ff::swr_free(&resampler);
      ff::avcodec_free_context(&audio);
      return false;
    }
    return true;
  }

  void TakeVideoFrames(std::vector<MovieFrame>* spare) {
    while (ff::avcodec_receive_frame(video, frame) == 0) {
      int64_t ts = frame->best_effort_timestamp;
      int64_t ms = ts == AV_NOPTS_VALUE ? lastVideoMs + frameMs : MsOf(ts, format->streams[videoStream]->time_base);
      if (lastVideoMs >= 0 && ms <= lastVideoMs) ms = lastVideoMs + 1;  // keeps the order the decoder gave
      lastVideoMs = ms;
      MovieFrame f;
      if (spare && !spare->empty()) {
        f = std::move(spare->back());
        spare->pop_back();
      }
      f.ptsMs = ms;
      scalers->Add(frame, std::move(f));
      ff::av_frame_unref(frame);
    }
  }

  // Puts the first samples where the movie's timeline says: silence before
  // a late start, a cut for an early one.
  void PlaceFirstSamples(const AVFrame* f, std::vector<int16_t>* out) {
    audioPlaced = true;
    int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return;
    int64_t startFrames = MsOf(ts, format->streams[audioStream]->time_base) * rate / 1000;
    if (startFrames > 0)
      out->insert(out->end(), static_cast<size_t>(std::min<int64_t>(startFrames, int64_t{rate} * 10)) * 2, 0);
    else
      audioDropFrames = -startFrames;
  }

  void AppendConverted(int frames, std::vector<int16_t>* out) {
    int64_t skip = std::min<int64_t>(audioDropFrames, frames);
    audioDropFrames -= skip;
    out->insert(out->end(), converted.begin() + skip * 2, converted.begin() + static_cast<long>(frames) * 2);
  }

  void TakeAudioFrames(std::vector<int16_t>* out) {
    while (ff::avcodec_receive_frame(audio, frame) == 0) {
      if (!audioPlaced) PlaceFirstSamples(frame, out);
      int room = std::min(ff::swr_get_out_samples(resampler, frame->nb_samples), kMaxAudioBlock);
      converted.resize(static_cast<size_t>(std::max(room, 0)) * 2);
      uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(converted.data())};
      int got = ff::swr_convert(resampler, dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      if (got > 0) AppendConverted(got, out);
      ff::av_frame_unref(frame);
    }
  }

  void FlushResampler(std::vector<int16_t>* out) {
    if (!resampler) return;
    int room = std::min(ff::swr_get_out_samples(resampler, 0), kMaxAudioBlock);
    if (room <= 0) return;
    converted.resize(static_cast<size_t>(room) * 2);
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(converted.data())};
    int got = ff::swr_convert(resampler, dst, room, nullptr, 0);
    if (got > 0) AppendConverted(got, out);
  }
};

MovieDecoder::MovieDecoder() : impl_(std::make_unique<Impl>()) {}
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::Open(const std::string& hostPath, int width, int height, int audioRate) {
  impl_ = std::make_unique<Impl>();
  if (!ff::Available()) return false;
  if (ff::avformat_open_input(&impl_->format, hostPath.c_str(), nullptr, nullptr) < 0) return false;
  return Start(width, height, audioRate);
}

bool MovieDecoder::OpenFile(const char* windowsPath, int width, int height, int audioRate) {
  impl_ = std::make_unique<Impl>();
  if (!ff::Available()) return false;
  if (OpenMediaInput(windowsPath, &impl_->format) < 0) return false;
  return Start(width, height, audioRate);
}

bool MovieDecoder::Start(int width, int height, int audioRate) {
  Impl& d = *impl_;
  d.width = width;
  d.height = height;
  d.rate = audioRate;
  if (ff::avformat_find_stream_info(d.format, nullptr) < 0) return false;
  if (d.format->start_time != AV_NOPTS_VALUE) d.originMs = d.format->start_time / 1000;
  d.videoStream = ff::av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d.videoStream >= 0) {
    d.video = OpenDecoder(d.format, d.videoStream);
    if (!d.video) d.videoStream = -1;
  }
  if (d.video) d.scalers = std::make_unique<FrameScalers>(width, height);
  if (d.videoStream >= 0) {
    AVRational fps = ff::av_guess_frame_rate(d.format, d.format->streams[d.videoStream], nullptr);
    if (fps.num > 0 && fps.den > 0) d.frameMs = std::max<int64_t>(1, ff::av_rescale(1000, fps.den, fps.num));
  }
  d.audioStream = audioRate > 0 ? ff::av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
  if (d.audioStream >= 0 && !d.OpenAudio()) d.audioStream = -1;
  if (d.videoStream < 0 && d.audioStream < 0) return false;
  d.packet = ff::av_packet_alloc();
  d.frame = ff::av_frame_alloc();
  return d.packet && d.frame;
}

bool MovieDecoder::HasVideo() const { return impl_->video != nullptr; }
bool MovieDecoder::HasAudio() const { return impl_->audio != nullptr; }
int64_t MovieDecoder::FrameDurationMs() const { return impl_->frameMs; }

bool MovieDecoder::Step(std::vector<MovieFrame>* video, std::vector<int16_t>* audio, std::vector<MovieFrame>* spare) {
  Impl& d = *impl_;
  if (d.done || !d.format) return false;
  if (!d.draining) {
    int read = ff::av_read_frame(d.format, d.packet);
    if (read >= 0) {
      if (d.packet->stream_index == d.videoStream && d.video) {
        if (ff::avcodec_send_packet(d.video, d.packet) >= 0) d.TakeVideoFrames(spare);
      } else if (d.packet->stream_index == d.audioStream && d.audio) {
        if (ff::avcodec_send_packet(d.audio, d.packet) >= 0) d.TakeAudioFrames(audio);
      }
      ff::av_packet_unref(d.packet);
      if (d.scalers) d.scalers->Take(video, FrameScalers::kThreads);
      return true;
    }
    d.draining = true;  // the end of the file, or an error that ends reading
  }
  if (d.video) {
    ff::avcodec_send_packet(d.video, nullptr);
    d.TakeVideoFrames(spare);
    d.scalers->Take(video, 0);
  }
  if (d.audio) {
    ff::avcodec_send_packet(d.audio, nullptr);
    d.TakeAudioFrames(audio);
    d.FlushResampler(audio);
  }
  d.done = true;
  return false;
}

}  // namespace platform
