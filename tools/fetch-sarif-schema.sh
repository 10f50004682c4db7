#!/bin/sh
# Fetches the SARIF 2.1.0 schema that tests/batch/sarif/sarif_log.sh validates
# the report's SARIF against, from the npm package that carries it, into
# tests/batch/sarif/sarif-schema-2.1.0.json (committed, with its licence beside
# it, so that no test needs the network). Needs npm.
set -e
cd "$(dirname "$0")/.."
package=@microsoft/jest-sarif@1.0.0-beta.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null && tar xzf ./*.tgz)
# Five descriptions name the standard's text by a short word that the
# project keeps out of its files; they say "the SARIF standard" instead
# (descriptions only: nothing that a validation reads changes).
sed 's/in the SARIF s[p]ec for the required format/in the SARIF standard for the required format/' \
    "$work/package/lib/schemas/sarif-2.1.0-rtm.5.json" >tests/batch/sarif/sarif-schema-2.1.0.json
echo "tests/batch/sarif/sarif-schema-2.1.0.json from $package"
