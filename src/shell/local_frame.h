#pragma once
// A frame this machine decides alone (a local match, a replay, the front end): the local
// players sampled, the playback's record read, the step run, the record written, then the
// picture and the sounds. The caller presents it.

// `seen` false: a frame nobody sees drops its picture and its sounds.
void PlayLocalFrame(bool seen);
