// Clip lengths read from the files' headers, which time every audio source: PCM WAV files (the
// desktop's) and Ogg Vorbis files (the browser's), with the oddities real files have and
// broken ones that must not be read as a length.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio.h"
#include "test_support.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Shifts VALUE down one byte a turn, so the lowest byte comes out first and whatever lies above
// BYTES bytes is dropped: littleEndian(22050, 4) is 0x5622 and gives 22 56 00 00.
std::string littleEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i, value >>= 8)
    out += static_cast<char>(value & 0xff);
  return out;
}

// One Ogg page of stream SERIAL holding PAYLOAD (shorter than one 255-byte segment).
std::string oggPage(std::uint32_t serial, std::uint64_t granule, const std::string& payload) {
  // The eight zero bytes after the serial hold the page number and the checksum, so these cases
  // need a reader that checks neither. One segment follows with its size; a size of 255 would mean
  // that the packet goes on.
  return "OggS" + std::string(2, '\0') + littleEndian(granule, 8) + littleEndian(serial, 4) +
         std::string(8, '\0') + '\1' + static_cast<char>(payload.size()) + payload;
}

std::string vorbisIdentification(std::uint32_t rate) {
  return "\1vorbis" + littleEndian(0, 4) + '\1' + littleEndian(rate, 4) + std::string(14, '\0');
}

std::string wav(std::uint32_t byteRate, std::uint32_t dataBytes, const std::string& extraChunk) {
  // Mono 16-bit PCM: a frame is two bytes, so the sample rate is half of BYTERATE.
  const std::string format = "fmt " + littleEndian(16, 4) + littleEndian(1, 2) +
                             littleEndian(1, 2) + littleEndian(byteRate / 2, 4) +
                             littleEndian(byteRate, 4) + littleEndian(2, 2) + littleEndian(16, 2);
  // The RIFF size stays zero, so a length can only come from the chunks: 22050 / 44100 = 0.5 s.
  // The first 36 bytes end just before "data", which is where one case below cuts.
  return "RIFF" + littleEndian(0, 4) + "WAVE" + format + extraChunk + "data" +
         littleEndian(dataBytes, 4) + std::string(dataBytes, '\0');
}

TEST(SoundLengthTest, WavAndOggVorbisLengthsComeFromTheirHeaders) {
  // All ones in an Ogg granule means that no packet ends on the page, so the length must come from
  // an earlier page.
  constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};
  // Granules count samples at this rate: 33075 / 22050 = 1.5 s.
  const std::string head = oggPage(7, 0, vorbisIdentification(22050));
  const struct {
    const char* what;
    std::string bytes;
    float seconds;
  } cases[] = {
      {"a plain WAV", wav(44100, 22050, ""), 0.5f},
      {"a WAV with a list chunk of odd size before its data",
       wav(44100, 44100, "LIST" + littleEndian(3, 4) + "abc" + '\0'), 1.0f},
      {"an Ogg Vorbis stream", head + oggPage(7, 11025, "x") + oggPage(7, 33075, "y"), 1.5f},
      {"its last page ends no packet", head + oggPage(7, 33075, "y") + oggPage(7, kNoGranule, "z"),
       1.5f},
      {"another stream's page comes last", head + oggPage(7, 33075, "y") + oggPage(9, 99999, "z"),
       1.5f},
      {"a long WAV (only its start is read)", wav(44100, 44100 * 5, ""), 5.0f},
      {"a long Ogg stream (only its ends are read)",
       head + oggPage(7, 22050, std::string(200, 'x')) + std::string(300000, '\0') +
           oggPage(7, 22050 * 8, "y"),
       8.0f},
      {"headers only", head, 1.0f},
      {"an Ogg stream that is not Vorbis", oggPage(7, 0, "OpusHead") + oggPage(7, 48000, "y"),
       1.0f},
      {"a WAV without data", wav(44100, 0, "").substr(0, 36), 1.0f},
      {"a WAV chunk size past the end",
       "RIFF" + littleEndian(0, 4) + "WAVE" + "junk" + littleEndian(0xfffffff0u, 4), 1.0f},
      {"neither", "not a sound at all", 1.0f},
  };
  const fs::path dir = test::freshDir("sound-length");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "clip";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before they are read. The name has no extension to tell the formats apart.
    std::ofstream(file, std::ios::binary) << c.bytes;
    EXPECT_NEAR(soundFileSeconds(file), c.seconds, 1e-4f);
  }
  EXPECT_EQ(soundFileSeconds(dir / "missing.ogg"), 1.0f);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cw
