#!/bin/sh
# The repository's pre-commit hook as a user's repository meets it: pre-commit
# try-repo runs the hook of .pre-commit-hooks.yaml (from a repository of its
# own holding that file, as pre-commit clones one) on a scratch repository
# whose file holds a misspelling: the hook fails and names the word; once the
# word is corrected it passes. The hook is a system one, the lextron of the
# PATH, so nothing is fetched.
# Usage: pre_commit_hook.sh SOURCE_DIR LEXTRON
set -e
source_dir=$1
lextron=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/hooks" "$work/project" "$work/bin"
ln -s "$lextron" "$work/bin/lextron"
cp "$source_dir/.pre-commit-hooks.yaml" "$work/hooks/"
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@lextron.invalid
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@lextron.invalid
export PRE_COMMIT_HOME="$work/cache" PATH="$work/bin:$PATH"
unset LEXTRON
git -C "$work/hooks" init -q
git -C "$work/hooks" add .pre-commit-hooks.yaml
git -C "$work/hooks" commit -q -m "the hook"
cd "$work/project"
git init -q
printf 'words = ["qzxproject"]\n' >lextron.toml
printf '# Notes\n\nThe qzxproject has teh plan.\n' >notes.md
printf 'print("fine")\n' >tool.py
git add lextron.toml notes.md tool.py
status=0
pre-commit try-repo "$work/hooks" lextron --all-files >"$work/first.txt" 2>&1 || status=$?
if [ "$status" = 0 ] || ! grep -q "notes.md:3:20: teh" "$work/first.txt"; then
    echo "FAIL: the hook passed a misspelling, or did not name it (status $status):" >&2
    cat "$work/first.txt" >&2
    exit 1
fi
printf '# Notes\n\nThe qzxproject has the plan.\n' >notes.md
git add notes.md
if ! pre-commit try-repo "$work/hooks" lextron --all-files >"$work/second.txt" 2>&1; then
    echo "FAIL: the hook failed once the word was corrected:" >&2
    cat "$work/second.txt" >&2
    exit 1
fi
grep -q "Passed" "$work/second.txt" || { cat "$work/second.txt" >&2; exit 1; }
echo "1 passed, 0 failed"
