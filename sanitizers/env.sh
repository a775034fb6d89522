# Sourced by ./dev before running a sanitizer build; each setting says why.
san_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Stop at the first error with a full report; leaks are reported at exit.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$san_dir/lsan.supp:print_suppressions=1"

# Qt, GLib and Mesa are not built with ThreadSanitizer: their own accesses are not ours to check,
# and without instrumentation TSan cannot see their locks either.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:suppressions=$san_dir/tsan.supp:exitcode=66"

# Mesa's software driver: the test programs hold it loaded (RTLD_NODELETE) so that LSan still
# has its name at exit, for the suppression of its own allocations.
for dri in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/*/dri/swrast_dri.so; do
    if [ -e "$dri" ]; then
        export VINTOREL_DRI_PRELOAD="$dri"
        break
    fi
done
