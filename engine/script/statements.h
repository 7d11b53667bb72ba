// The built-in statements, recognised by their first byte. Each starts at
// the script position and returns 1 to go on (its caller adds the tail
// where it has one), 0 when the thread must end.
#pragma once

namespace qv {

int SpeakerMessageStatement();  // "!" number, quote, optional speaker, text, quote
int MessageStatement();         // "&" number, quote, text, quote
int VoiceLineStatement();       // "#" speaker "=" voice file
void NoteLineStatement();       // "$" text up to the line end
void EndStatement();            // "%": the end of the game
int JumpStatement();            // "G" label
int SoundLineStatement();       // "W..." sound file name up to ","

}  // namespace qv
