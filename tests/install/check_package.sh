#!/bin/sh
# Makes the Debian package from the build folder with cpack, looks into it
# and has lintian check it; lintian's report is printed whatever it says.
#   check_package.sh BUILD_FOLDER CPACK VERSION
# Exits 77 (skipped) when the Debian packaging tools are not installed.
build=$1
cpack=$2
version=$3
for tool in dpkg-deb dpkg-shlibdeps fakeroot lintian; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$build" || exit 1
"$cpack" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
package="$work/kovrel_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { echo "no $package"; ls "$work"; exit 1; }

status=0
dpkg-deb --contents "$package" >"$work/contents" || exit 1
for file in ./usr/bin/kovrel ./usr/bin/kovrel-convert ./usr/bin/kovrel-studio \
    ./usr/share/applications/cz.kovrel.Kovrel.desktop ./usr/share/applications/cz.kovrel.Studio.desktop \
    ./usr/share/metainfo/cz.kovrel.Studio.metainfo.xml ./usr/share/man/man1/kovrel-studio.1.gz \
    ./usr/share/kovrel/vzor.bmp ./usr/share/doc/kovrel/copyright; do
    grep -q " $file\$" "$work/contents" || { echo "missing in the package: $file"; status=1; }
done
if grep -v ' root/root ' "$work/contents"; then
    echo "files above are not owned by root"
    status=1
fi
depends=$(dpkg-deb --field "$package" Depends)
echo "Depends: $depends"
case $depends in
*libqt6widgets6*libspng0*|*libspng0*libqt6widgets6*) ;;
*) echo "the dependencies do not come from the libraries"; status=1 ;;
esac
# The codecs' libraries, FFmpeg's and those of text and models, loaded on first use, through the modules linked against them.
for library in libturbojpeg0 libwebpdemux2 libtiff6 libgif7 libisal2 libwebp7 libavcodec59 libavformat59 libswscale6 \
    libassimp5 libfreetype6 libharfbuzz0b libfontconfig1; do
    case $depends in
    *$library*) ;;
    *) echo "no dependency on $library"; status=1 ;;
    esac
done
recommends=$(dpkg-deb --field "$package" Recommends)
echo "Recommends: $recommends"
case $recommends in
*qt6-translations-l10n*) ;;
*) echo "Qt's translations are not recommended"; status=1 ;;
esac

echo "lintian:"
lintian --fail-on error,warning "$package" || status=1
exit $status
