# Sourced by scripts that run the game away from a developer's own replays: makes a scratch
# folder with the game, the replay tool, foundry and the sounds of a run folder, enters it and
# removes it on exit. Set scratch_from to the run folder before sourcing.
run=$(cd "$scratch_from" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/replays" "$dir/maps"
cp "$run/fragfield" "$run/fragfield-replay" "$dir/"
cp "$run/maps/foundry.kvm" "$dir/maps/"
ln -s "$run/sound" "$dir/sound"
cd "$dir"
