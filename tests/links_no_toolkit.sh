#!/bin/sh
# links_no_toolkit.sh PROGRAM: fails when PROGRAM loads GTK, GDK, PortAudio,
# ALSA, JACK or an X library, directly or through another library.
set -eu
libs=$(ldd "$1") || { echo "ldd cannot read $1"; exit 1; }
found=$(printf '%s\n' "$libs" | grep -E 'lib(gtk|gdk|portaudio|asound|jack|X[a-z0-9]*|xcb)[-.]' || true)
if [ -n "$found" ]; then
  echo "$1 loads toolkit, sound or X libraries:"
  printf '%s\n' "$found"
  exit 1
fi
echo "$1 loads none of GTK, GDK, PortAudio, ALSA, JACK, X"
