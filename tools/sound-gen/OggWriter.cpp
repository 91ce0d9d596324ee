/*
 * Encodes float samples to Ogg Vorbis in memory and writes byte strings to disk. Samples go
 * through libvorbis analysis into packets, libogg gathers the packets into pages, and the pages
 * are appended to one string. The header packets must go in before the audio, and the states are
 * cleared in the reverse order of their set-up.
 */
#include "tools/sound-gen/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace SoundGen {

std::string EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate,
                         float quality, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // The channel test runs before the encoder sees the layout and also guards the division by
    // channels below.
    if (channels < 1 || vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "sound-gen");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_page page;
    auto append = [&out](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // A flush forces out pages that are not yet full, so the audio starts on a fresh page, as the
    // Vorbis mapping requires.
    while (ogg_stream_flush(&stream, &page))
        append(page);

    // A trailing partial frame is dropped: 9 samples in stereo make 4 frames.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool end = false;
    while (!end) {
        const size_t n = std::min<size_t>(4096, frames - done);
        // Submitting zero frames marks the end of input, which makes the encoder flag its last
        // packet and so ends the outer loop. 10000 frames go in as 4096, 4096, 1808 and then 0;
        // empty input comes here at once.
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // One submission can yield no block or several, so drain them before adding more.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) {
                    append(page);
                    if (ogg_page_eos(&page))
                        end = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::error_code error;
    // The error code overload keeps a failed creation from throwing; if the folder is still
    // missing, the open fails and the result is false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace SoundGen
