#pragma once
// Browsers start an audio context suspended until the page gets a gesture: the sound device is
// resumed at the first touch, click or key (and again after the browser suspends it).
namespace lf {

void ResumeAudioAtGestures();

}  // namespace lf
