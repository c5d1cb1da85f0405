#include "sdl_backend_internal.h"
#include "sdl_startup.h"
#include "sdl_wav.h"

#include <SDL.h>

#include <sys/stat.h>

#include <cstdio>
#include <new>

namespace qrx {

namespace {

constexpr std::uint64_t kAudioIdleCloseMs = 3000;

// False when there is nothing at the path to stat.
bool StatSoundFile(const char* path, SoundFileIdentity& identity)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return false;
    identity = SoundFileIdentity { std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
                                   std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec) };
    return true;
}

} // namespace

bool SdlAudio::open()
{
    if (device)
        return true;
    if (failed)
        return false;
    if (!initialised) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
            failed = true;
            return false;
        }
        initialised = true;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    const SoundFormat requested = RequestedSoundFormat();
    want.freq = requested.freq;
    want.format = requested.sampleType;
    want.channels = Uint8(requested.channels);
    // A new sound cuts off the one playing and starts within about one buffer: 1024 frames are
    // 23 ms at 44.1 kHz and wake SDL's audio thread half as often as 512 would.
    want.samples = 1024;
    SDL_AudioSpec got;
    SoundLibraryLinesHeld held;  // without a sound card, ALSA's lines only repeat "No sound"
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device)
        held.printHeld();
    if (!device) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        failed = true;
        return false;
    }
    if (got.freq != output.freq || got.format != output.format || got.channels != output.channels) {
        cache.clear();
        rejected.clear();   // a conversion that failed may work for another format
    }
    output = got;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool SdlAudio::closeWhenIdle()
{
    if (device && SDL_GetQueuedAudioSize(device) > 0)
        return false;
    if (device)
        SDL_CloseAudioDevice(device);
    device = 0;
    return true;
}

void SdlBackendImpl::armAudioClose(std::uint64_t at)
{
    // A close already waiting is only moved: sounds come several times a second while playing.
    if (m_audioCloseDeadline) {
        deadlines().rearm(m_audioCloseDeadline, at);
        return;
    }
    m_audioCloseDeadline = deadlines().add(at, 0, [this] {
        // The handle is cleared first, so that arming again adds a new deadline instead of moving
        // the one that has just fired.
        m_audioCloseDeadline = 0;
        if (!m_audio->closeWhenIdle())
            armAudioClose(now() + kAudioIdleCloseMs);
    });
}

bool SdlBackendImpl::playSound(const char*, const char* path)
{
    stopSound();
    if (!path)
        return false;
    SdlAudio& audio = *m_audio;
    if (!audio.open())
        return false;
    auto cached = audio.cache.find(path);
    if (cached == audio.cache.end()) {
        // A file that failed before is only looked at: reading a rejected 16 MiB sound again at
        // every play would cost the game several milliseconds each time.
        SoundFileIdentity identity;
        const bool exists = StatSoundFile(path, identity);
        const auto before = audio.rejected.find(path);
        if (exists && before != audio.rejected.end() && before->second == identity)
            return false;
        bool rejected = false;
        std::vector<std::uint8_t> samples =
            LoadWavFile(path, SoundFormat { audio.output.freq, audio.output.format, audio.output.channels }, &rejected);
        try {
            if (samples.empty()) {
                if (rejected && exists)
                    audio.rejected.insert_or_assign(path, identity);
                return false;
            }
            audio.rejected.erase(path);
            cached = audio.cache.emplace(path, std::move(samples)).first;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    const auto& samples = cached->second;
    int bytesPerSecond = audio.output.freq * audio.output.channels * int(SDL_AUDIO_BITSIZE(audio.output.format) / 8);
    std::uint64_t lengthMs = bytesPerSecond > 0 ? samples.size() * 1000 / std::uint64_t(bytesPerSecond) : 0;
    armAudioClose(now() + lengthMs + kAudioIdleCloseMs);
    return SDL_QueueAudio(audio.device, samples.data(), Uint32(samples.size())) == 0;
}

void SdlBackendImpl::stopSound()
{
    if (m_audio->device)
        SDL_ClearQueuedAudio(m_audio->device);
}

bool SdlBackendImpl::soundPlaying()
{
    return m_audio->device && SDL_GetQueuedAudioSize(m_audio->device) > 0;
}

int SdlBackendImpl::audioBufferFrames() const
{
    return m_audio->device ? m_audio->output.samples : 0;
}

} // namespace qrx
