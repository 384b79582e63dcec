#!/bin/sh
# The files an install holds, one a line, below its prefix, sorted.
# usage: expected_files.sh SOURCE_DIR
# The shipped kept results are named by what they were worked out from: a listing compared with
# this one folds them into one line first (sed 's|^\(share/games/fragfield/kept/\).*\.kept$|\1*.kept|').
SRC=$1
{
  for p in fragfield fragfield-map fragfield-replay fragfield-sound fragfield-meet; do
    echo "games/$p"
    echo "share/man/man6/$p.6.gz"
  done
  for m in "$SRC"/data/maps/*.txt; do echo "share/games/fragfield/maps/$(basename "$m" .txt).kvm"; done
  for s in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${s}x$s/apps/fragfield.png"; done
  echo share/games/fragfield/kvsetup.ini
  echo share/games/fragfield/meet.conf
  echo share/games/fragfield/turnserver-fragfield.conf
  echo lib/systemd/system/fragfield-meet.service
  echo lib/systemd/system/fragfield-host.service
  echo share/games/fragfield/replays/demo.kvr
  echo share/games/fragfield/sound/kvols.snd
  echo "share/games/fragfield/kept/*.kept"
  echo share/applications/fragfield.desktop
  echo share/metainfo/org.fragfield.Fragfield.metainfo.xml
  echo share/doc/fragfield/copyright
  echo share/doc/fragfield/changelog.gz
} | sort
