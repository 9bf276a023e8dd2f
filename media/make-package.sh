#!/bin/sh
# Builds one installer package of the sample medium with msibuild:
#   make-package.sh <package.msi> <ProductCode> <ProductName> <ProductVersion> <ComponentId> <folder>
# The package holds the properties the installer service reads (product code,
# name, version, install folder /opt/quenmark/<folder>/) and one component
# with its key file readme.txt, which the Msiexec stand-in registers with the
# product in the installed-products store (no files are copied).
set -eu
[ $# -eq 6 ] || { echo "usage: $0 <package.msi> <ProductCode> <ProductName> <ProductVersion> <ComponentId> <folder>" >&2; exit 2; }
package=$1 code=$2 name=$3 version=$4 component=$5 folder=$6
tables="$package.tables"
rm -rf "$tables" "$package"
mkdir -p "$tables"

{
  printf 'Property\tValue\ns72\tl0\nProperty\tProperty\n'
  printf 'ProductCode\t%s\n' "$code"
  printf 'ProductName\t%s\n' "$name"
  printf 'ProductVersion\t%s\n' "$version"
  printf 'Manufacturer\tQuenmark\n'
  printf 'ProductLanguage\t1033\n'
  printf 'INSTALLDIR\t/opt/quenmark/%s/\n' "$folder"
} > "$tables/Property.idt"
{
  printf 'Directory\tDirectory_Parent\tDefaultDir\ns72\tS72\tl255\nDirectory\tDirectory\n'
  printf 'TARGETDIR\t\tSourceDir\n'
  printf 'INSTALLDIR\tTARGETDIR\t%s\n' "$folder"
} > "$tables/Directory.idt"
{
  printf 'Component\tComponentId\tDirectory_\tAttributes\tCondition\tKeyPath\n'
  printf 's72\tS38\ts72\ti2\tS255\tS72\nComponent\tComponent\n'
  printf 'Main\t%s\tINSTALLDIR\t0\t\tReadme\n' "$component"
} > "$tables/Component.idt"
{
  printf 'File\tComponent_\tFileName\tFileSize\tVersion\tLanguage\tAttributes\tSequence\n'
  printf 's72\ts72\tl255\ti4\tS72\tS20\tI2\ti2\nFile\tFile\n'
  printf 'Readme\tMain\tREADME.TXT|readme.txt\t0\t\t\t0\t1\n'
} > "$tables/File.idt"

msibuild "$package" -i "$tables/Property.idt" -i "$tables/Directory.idt" -i "$tables/Component.idt" \
  -i "$tables/File.idt"
rm -rf "$tables"
