// Inside the audio module: the device's channels as the sources use them.
// Sources keep their own state; these calls only make the sound follow it.
// Every call is a no-op (or returns -1) without a device.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine::audio_channels {

// Volume on the device's scale, 0..128.
int DeviceVolume(float sourceVolume, float groupGain);

// Starts a clip on a free channel of its own; -1 when there is no device,
// no such clip or no free channel. A held channel starts paused.
int Start(const std::string& clip, bool loop, int volume, bool held);
void Stop(int channel);
void Hold(int channel, bool held);
void SetVolume(int channel, int volume);
// A channel whose clip was still being rendered in the background when it
// was started begins to sound once the clip is ready; its source polls it
// every frame. Waiting: not sounding yet.
void Poll(int channel);
bool Waiting(int channel);

// Rendered sound of the clips, kept while the device is open.
void PrepareChunk(const std::string& clip);
void PrepareChunks(const std::vector<std::string>& clips);              // rendered in parallel, waited for
void PrepareChunksInBackground(const std::vector<std::string>& clips);  // rendered on workers, not waited for
void ForgetChunk(const std::string& clip);                              // when no channel plays it
void ForgetUnusedChunks();
size_t ChunkBytes();

// Writes one line to the log the first time `key` is seen.
void ReportOnce(const std::string& key, const std::string& line);

}  // namespace engine::audio_channels
