#include "platform/audio.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/world.h"

namespace cw {

namespace {
std::uint32_t nextVoice = 1;
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("volume", &AudioSource::volume);
}

void AudioSource::awake() {
  voice_ = nextVoice++;
  if (playOnAwake) play();
}

void AudioSource::onDestroy() {
  if (playing_) world().backend().stopVoice(voice_);
  playing_ = false;
}

void AudioSource::play() {
  if (voice_ == 0) voice_ = nextVoice++;
  if (clip.empty()) {
    stop();
    return;
  }
  Backend& backend = world().backend();
  backend.playVoice(voice_, clip, loop, volume);
  playing_ = true;
  startTime_ = world().time().realTime;
  length_ = backend.clipLength(clip);
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  world().backend().stopVoice(voice_);
}

void AudioSource::playOneShot(const AudioClip& effect, float volumeScale) {
  if (effect.empty()) return;
  world().backend().playOneShot(effect, volume * volumeScale);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return loop || world().time().realTime - startTime_ < length_;
}

namespace {

std::uint64_t littleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// A RIFF file's chunks in turn: the format's byte rate and the sample data's size.
float wavSeconds(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return 0;
  std::uint64_t byteRate = 0;
  // 64 bits, so a broken chunk size cannot wrap the walk round to the start.
  for (std::uint64_t at = 12; at + 8 <= bytes.size();) {
    const auto chunk = static_cast<std::size_t>(at);
    const std::uint64_t size = littleEndian(bytes, chunk + 4, 4);
    if (bytes.compare(chunk, 4, "fmt ") == 0 && size >= 12 && at + 20 <= bytes.size())
      byteRate = littleEndian(bytes, chunk + 16, 4);
    if (bytes.compare(chunk, 4, "data") == 0)
      return byteRate ? static_cast<float>(static_cast<double>(size) / byteRate) : 0;
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  return 0;
}

// An Ogg Vorbis stream's first page holds the identification header with the sample rate; the
// granule position of its last finished page is the count of samples the stream plays.
// HEAD is the file's start, TAIL its end (both the whole of a small file).
float oggVorbisSeconds(const std::string& head, const std::string& tail) {
  constexpr std::size_t kPageHeader = 27;
  if (head.size() < kPageHeader || head.compare(0, 4, "OggS") != 0) return 0;
  const std::size_t packet = kPageHeader + static_cast<unsigned char>(head[26]);
  if (packet + 16 > head.size() || head[packet] != 1 || head.compare(packet + 1, 6, "vorbis") != 0)
    return 0;
  const std::uint64_t rate = littleEndian(head, packet + 12, 4);
  const std::uint64_t serial = littleEndian(head, 14, 4);
  if (rate == 0 || tail.size() < kPageHeader) return 0;
  constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};  // a page that ends no packet
  for (std::size_t at = tail.size() - kPageHeader + 1; at-- > 0;) {
    if (tail.compare(at, 4, "OggS") != 0 || tail[at + 4] != 0) continue;
    if (littleEndian(tail, at + 14, 4) != serial) continue;
    const std::uint64_t granule = littleEndian(tail, at + 6, 8);
    if (granule != kNoGranule) return static_cast<float>(static_cast<double>(granule) / rate);
  }
  return 0;
}

}  // namespace

float soundFileSeconds(const std::filesystem::path& file) {
  // Only the ends of the file are read, the music being megabytes: a RIFF file's chunk headers
  // come before its samples, an Ogg stream's last page is at its end.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return 1.0f;
  const std::streamoff size = in.tellg();
  auto read = [&](std::streamoff from, std::streamoff count) {
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(count, 0)), '\0');
    in.seekg(from);
    in.read(bytes.data(), count);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  };
  constexpr std::streamoff kEnd = 64 * 1024 + 4096;  // more than an Ogg page at its largest
  const std::string head = read(0, std::min(size, kEnd));
  const std::string tail = size <= kEnd ? head : read(size - kEnd, kEnd);
  const float seconds = std::max(wavSeconds(head), oggVorbisSeconds(head, tail));
  return seconds > 0 ? seconds : 1.0f;
}

}  // namespace cw
