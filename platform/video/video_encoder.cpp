// The video encoder on FFmpeg's libraries, the module quorvane_video.so: libavcodec encodes the
// pictures and the sound, libavformat puts them into the container, written through the
// program's OutputFile so that a video takes part in what every output file does (its failures
// counted, told at the end, status 4).
//
// The pictures are given only where the screen changed (and at least once a second), each with
// the frame index it starts at as its time stamp: every format here takes frames of any length,
// so a still screen costs neither time nor space, and the time stamps stay on the frame grid.
#include "platform/video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/speaker_renderer.h"

namespace platform::video {
namespace {

constexpr int kIoBufferBytes = 1 << 16;

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Encoder threads: the cores there are (the show itself needs little while it renders).
int encoderThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 16u));
}

// What each encoder is asked for, by format: the picture's pixel format and options, and the
// sound's sample format.
struct CodecChoice {
  AVPixelFormat pixels;
  AVSampleFormat samples;
  const char* videoOptions;  // "key=value:key=value" for av_dict_parse_string
  const char* audioOptions;
  std::int64_t audioBitRate;
};

CodecChoice choiceFor(Container container) {
  switch (container) {
    case Container::Mp4:
      // Text on flat colours: few bits where the screen stands still, crisp edges where it
      // changes. A keyframe at least every 300 pictures keeps seeking quick; no B-frames, so
      // that each picture is decoded in its own order and the track's length is its last
      // picture's end (with reordering it came out short by the delay's pictures).
      return {AV_PIX_FMT_YUV420P, AV_SAMPLE_FMT_FLTP,
              "preset=veryfast:crf=20:tune=animation:bf=0:x264-params=keyint=300", "", 128'000};
    case Container::WebM:
      return {AV_PIX_FMT_YUV420P, AV_SAMPLE_FMT_FLT,
              "deadline=realtime:cpu-used=8:row-mt=1:tile-columns=2:crf=15:b=0:lag-in-frames=0", "",
              96'000};
    case Container::Matroska:
      // FFV1 version 3 in slices, so that its threads share each picture.
      return {AV_PIX_FMT_0RGB32, AV_SAMPLE_FMT_S16, "level=3:slices=16:slicecrc=1:coder=1", "", 0};
    case Container::Gif:
      // Each picture with a table of the colours it uses, none of 256 in the file's header.
      return {AV_PIX_FMT_PAL8, AV_SAMPLE_FMT_NONE, "global_palette=0", "", 0};
  }
  return {AV_PIX_FMT_YUV420P, AV_SAMPLE_FMT_FLTP, "", "", 0};
}

class FfmpegEncoder final : public VideoEncoder {
 public:
  FfmpegEncoder(VideoSink* file, const EncoderSettings& settings)
      : file_(file),
        settings_(settings),
        choice_(choiceFor(settings.format->container)),
        scaler_(settings.scale, settings.aspect, settings.format->container == Container::Gif) {}

  ~FfmpegEncoder() override { release(); }

  bool open(std::string& error) {
    const std::string muxer(settings_.format->muxer);
    int code = avformat_alloc_output_context2(&format_, nullptr, muxer.c_str(), nullptr);
    if (code < 0 || format_ == nullptr) return failed(error, "no " + muxer + " muxer", code);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &FfmpegEncoder::writeIo,
                             &FfmpegEncoder::seekIo);
    if (io_ == nullptr) return failed(error, "no memory", AVERROR(ENOMEM));
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!openVideo(error)) return false;
    if (!settings_.format->audioCodec.empty() && !openAudio(error)) return false;
    AVDictionary* options = nullptr;
    if (settings_.format->container == Container::Gif) {
      // For ever, and the last picture a frame long (in hundredths of a second) as the others.
      av_dict_set(&options, "loop", "0", 0);
      av_dict_set_int(
          &options, "final_delay",
          std::max(2, (100 + settings_.framesPerSecond / 2) / settings_.framesPerSecond), 0);
    }
    code = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (code < 0) return failed(error, "cannot start the " + muxer + " file", code);
    return true;
  }

  void picture(std::int64_t index, std::span<const std::uint32_t, kScreenPixels> screen,
               ChangedRows changed) override {
    if (broken_) return;
    const PictureRows rows = scaler_.update(screen, changed);
    if (av_frame_make_writable(frame_) < 0) return breakOff();
    if (!rows.empty()) convert(rows);
    frame_->pts = index;
    lastPictureIndex_ = index;
    encode(video_, videoStream_, frame_);
  }

  void sound(std::span<const float> samples) override {
    if (broken_ || audio_ == nullptr) return;
    pendingSound_.insert(pendingSound_.end(), samples.begin(), samples.end());
    const std::size_t frameSize = static_cast<std::size_t>(audio_->frame_size);
    std::size_t used = 0;
    while (pendingSound_.size() - used >= frameSize) {
      encodeSound(std::span<const float>(pendingSound_).subspan(used, frameSize));
      used += frameSize;
    }
    pendingSound_.erase(pendingSound_.begin(),
                        pendingSound_.begin() + static_cast<std::ptrdiff_t>(used));
  }

  void finish(std::int64_t endIndex) override {
    if (format_ == nullptr) return;
    if (!broken_) {
      // The last picture lasts to the end: given again at the last frame, it carries the
      // video's length to the container.
      if (lastPictureIndex_ >= 0 && lastPictureIndex_ < endIndex - 1) {
        if (av_frame_make_writable(frame_) >= 0) {
          frame_->pts = endIndex - 1;
          encode(video_, videoStream_, frame_);
        }
      }
      encode(video_, videoStream_, nullptr);
      if (audio_ != nullptr) {
        if (!pendingSound_.empty()) {
          if ((audio_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0) {
            pendingSound_.resize(static_cast<std::size_t>(audio_->frame_size), 0.0f);
          }
          encodeSound(pendingSound_);
          pendingSound_.clear();
        }
        encode(audio_, audioStream_, nullptr);
      }
      av_write_trailer(format_);
    }
    avio_flush(io_);
    release();
  }

 private:
  bool failed(std::string& error, const std::string& what, int code) {
    error = what + (code < 0 ? " (" + avError(code) + ")" : "");
    return false;
  }

  bool openVideo(std::string& error) {
    const std::string name(settings_.format->videoCodec);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) return failed(error, "this FFmpeg has no " + name + " encoder", 0);
    video_ = avcodec_alloc_context3(codec);
    video_->width = scaler_.widthPx();
    video_->height = scaler_.heightPx();
    video_->time_base = AVRational{1, settings_.framesPerSecond};
    video_->framerate = AVRational{settings_.framesPerSecond, 1};
    video_->sample_aspect_ratio = AVRational{1, 1};
    video_->pix_fmt = choice_.pixels;
    video_->thread_count = encoderThreads();
    if (choice_.pixels == AV_PIX_FMT_YUV420P) {
      video_->color_range = AVCOL_RANGE_MPEG;
      video_->color_primaries = AVCOL_PRI_BT709;
      video_->color_trc = AVCOL_TRC_BT709;
      video_->colorspace = AVCOL_SPC_BT709;
    }
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, choice_.videoOptions, "=", ":", 0);
    const int code = avcodec_open2(video_, codec, &options);
    av_dict_free(&options);
    if (code < 0) return failed(error, "cannot start the " + name + " encoder", code);
    videoStream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(videoStream_->codecpar, video_);
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;

    frame_ = av_frame_alloc();
    frame_->format = choice_.pixels;
    frame_->width = video_->width;
    frame_->height = video_->height;
    frame_->sample_aspect_ratio = video_->sample_aspect_ratio;
    if (av_frame_get_buffer(frame_, 0) < 0) return failed(error, "no memory", AVERROR(ENOMEM));
    if (choice_.pixels == AV_PIX_FMT_PAL8) {
      // The sixteen colours, and the rest of the table the first of them again.
      auto* palette = reinterpret_cast<std::uint32_t*>(frame_->data[1]);
      for (std::size_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | kVgaPalette[i < 16 ? i : 0];
    }
    return true;
  }

  bool openAudio(std::string& error) {
    const std::string name(settings_.format->audioCodec);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) return failed(error, "this FFmpeg has no " + name + " encoder", 0);
    audio_ = avcodec_alloc_context3(codec);
    audio_->sample_fmt = choice_.samples;
    audio_->sample_rate = audio::kSampleRateHz;
    audio_->time_base = AVRational{1, audio::kSampleRateHz};
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&audio_->ch_layout, &mono);
    if (choice_.audioBitRate > 0) audio_->bit_rate = choice_.audioBitRate;
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, choice_.audioOptions, "=", ":", 0);
    const int code = avcodec_open2(audio_, codec, &options);
    av_dict_free(&options);
    if (code < 0) return failed(error, "cannot start the " + name + " encoder", code);
    if (audio_->frame_size <= 0) audio_->frame_size = 1024;
    audioStream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(audioStream_->codecpar, audio_);
    audioStream_->time_base = audio_->time_base;
    soundFrame_ = av_frame_alloc();
    return true;
  }

  void convert(PictureRows rows) {
    const std::uint32_t* rgb = scaler_.pixels().data();
    const int width = scaler_.widthPx();
    switch (choice_.pixels) {
      case AV_PIX_FMT_YUV420P:
        toYuv420(rgb, width, rows, frame_->data[0], frame_->linesize[0], frame_->data[1],
                 frame_->data[2], frame_->linesize[1]);
        break;
      case AV_PIX_FMT_PAL8:
        toVgaIndices(rgb, width, rows, frame_->data[0], frame_->linesize[0]);
        break;
      default:  // 0RGB32: the renderer's own 0xRRGGBB in native order
        for (int y = rows.first; y < rows.end; ++y) {
          std::memcpy(frame_->data[0] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[0],
                      rgb + static_cast<std::ptrdiff_t>(y) * width,
                      static_cast<std::size_t>(width) * 4);
        }
        break;
    }
  }

  void encodeSound(std::span<const float> samples) {
    soundFrame_->format = audio_->sample_fmt;
    soundFrame_->sample_rate = audio_->sample_rate;
    soundFrame_->nb_samples = static_cast<int>(samples.size());
    av_channel_layout_copy(&soundFrame_->ch_layout, &audio_->ch_layout);
    if (av_frame_get_buffer(soundFrame_, 0) < 0) return breakOff();
    if (audio_->sample_fmt == AV_SAMPLE_FMT_S16) {
      // As the WAV file has them, so that the lossless track is the WAV's samples.
      auto* out = reinterpret_cast<std::int16_t*>(soundFrame_->data[0]);
      for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] =
            static_cast<std::int16_t>(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    } else {
      std::memcpy(soundFrame_->data[0], samples.data(), samples.size() * sizeof(float));
    }
    soundFrame_->pts = soundSamples_;
    soundSamples_ += static_cast<std::int64_t>(samples.size());
    encode(audio_, audioStream_, soundFrame_);
    av_frame_unref(soundFrame_);
  }

  // Sends `frame` (nullptr: the end) and writes every packet the encoder has ready.
  void encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (broken_) return;
    if (avcodec_send_frame(codec, frame) < 0) return breakOff();
    AVPacket* packet = av_packet_alloc();
    for (;;) {
      const int code = avcodec_receive_packet(codec, packet);
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) break;
      if (code < 0) {
        breakOff();
        break;
      }
      // A picture lasts until the next; only the last one's length reaches the file, and that
      // one is a frame long (finish gives it at the last frame).
      if (packet->duration == 0 && codec == video_) packet->duration = 1;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format_, packet) < 0) {
        breakOff();
        break;
      }
    }
    av_packet_free(&packet);
  }

  // The encoder or the muxer failed: nothing more goes in, and the file counts as failed.
  void breakOff() {
    broken_ = true;
    file_->fail(EIO);
  }

  static int writeIo(void* opaque, std::uint8_t* buffer, int size) {
    auto& self = *static_cast<FfmpegEncoder*>(opaque);
    const std::string_view bytes(reinterpret_cast<const char*>(buffer),
                                 static_cast<std::size_t>(size));
    if (self.position_ == self.end_) {
      self.file_->write(bytes);
    } else {
      self.file_->writeAt(static_cast<long>(self.position_), bytes);
    }
    self.position_ += size;
    self.end_ = std::max(self.end_, self.position_);
    return size;
  }

  static std::int64_t seekIo(void* opaque, std::int64_t offset, int whence) {
    auto& self = *static_cast<FfmpegEncoder*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return self.end_;
      case SEEK_SET:
        self.position_ = offset;
        break;
      case SEEK_CUR:
        self.position_ += offset;
        break;
      case SEEK_END:
        self.position_ = self.end_ + offset;
        break;
      default:
        return AVERROR(EINVAL);
    }
    return self.position_;
  }

  void release() {
    if (frame_ != nullptr) av_frame_free(&frame_);
    if (soundFrame_ != nullptr) av_frame_free(&soundFrame_);
    if (video_ != nullptr) avcodec_free_context(&video_);
    if (audio_ != nullptr) avcodec_free_context(&audio_);
    if (format_ != nullptr) {
      avformat_free_context(format_);
      format_ = nullptr;
    }
    if (io_ != nullptr) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }

  VideoSink* file_;
  EncoderSettings settings_;
  CodecChoice choice_;
  PictureScaler scaler_;
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* frame_ = nullptr;  // the picture, kept from one to the next
  AVFrame* soundFrame_ = nullptr;
  std::vector<float> pendingSound_;  // samples short of a whole frame of the sound's encoder
  std::int64_t soundSamples_ = 0;    // samples given to the sound's encoder
  std::int64_t lastPictureIndex_ = -1;
  std::int64_t position_ = 0;  // the file's write position and its size, for the muxer's seeks
  std::int64_t end_ = 0;
  bool broken_ = false;
};

}  // namespace
}  // namespace platform::video

extern "C" __attribute__((visibility("default"))) platform::video::VideoEncoder*
quorvane_make_video_encoder(platform::video::VideoSink* sink,
                            const platform::video::EncoderSettings* settings, std::string* error) {
  av_log_set_level(AV_LOG_QUIET);  // its failures are told as the other outputs' are
  auto* encoder = new platform::video::FfmpegEncoder(sink, *settings);
  if (!encoder->open(*error)) {
    delete encoder;
    return nullptr;
  }
  return encoder;
}
