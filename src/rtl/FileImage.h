// FileImage: a file's bytes kept between the reads of the start, so that one file read for its
// settings and for its tasks is read once.
//
// Off unless the program turns it on for its start (KeepFileImages). While on, the settings
// reads keep the bytes they read with the file's identity (device, inode, size, times of the
// last change); a later read of the same name gets those bytes as long as the file's identity is
// unchanged, and reads the file again otherwise. The task load takes the bytes over (the last
// reader of the start) and turns the keeping off; a start that does not load (in the tray) has
// it turned off a moment in. Every write through SafeWriteFile drops what
// is kept, so no reader sees bytes older than a save of this program.
#pragma once

#include "rtl/FileIdentity.h"

#include <memory>
#include <string>

// On: the reads below share the images; off: every image goes.
void KeepFileImages(bool Keep);
bool KeepingFileImages();
// The kept bytes of the file when its identity is unchanged since they were read; null when
// none is kept, the file changed, or the keeping is off. Identity, when given, gets the file's
// identity kept with them.
std::shared_ptr<const std::string> KeptFileImage(const std::string& Name, TFileIdentity* Identity = nullptr);
// Keeps Bytes as the file's image while the keeping is on; Identity is the file's identity taken
// from the descriptor the bytes were read through, before the reading. Gives the kept bytes
// (or Bytes itself when the keeping is off).
std::shared_ptr<const std::string> KeepFileImage(const std::string& Name, const TFileIdentity& Identity,
                                                 std::string&& Bytes);
// Copies the kept bytes of the file into Bytes and forgets them: true when an image with an
// unchanged identity was there.
bool TakeFileImage(const std::string& Name, std::string& Bytes);
// Forgets every image (a write changed a file).
void DropFileImages();
