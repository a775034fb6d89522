#!/usr/bin/env bash
# A vintorel-sim sweep as a Slurm job array: each array task flies one shard into a file of its
# own, and a job that depends on the whole array merges the shards back into case order.
#
# Submit from a login node, with the sweep's own options as arguments:
#
#   SWEEP_SHARDS=16 SWEEP_OUT=study scripts/slurm/sweep.sbatch \
#       --seconds 3600 --vary payloadMass=1:12:1 --vary batteryMass=2,3,4
#
#   SWEEP_SHARDS   number of array tasks, one shard each (default 4)
#   SWEEP_OUT      folder on a file system every node sees (default ./sweep-out); it
#                  receives shard-K.csv, shard-K.log, merge.log and the merged sweep.csv
#   SWEEP_SBATCH   further sbatch options for both jobs, e.g. "--partition=short --time=2:00:00"
#                  (sbatch's own SBATCH_PARTITION, SBATCH_ACCOUNT, … work as well)
#   SWEEP_CPUS     cores per array task, passed on as the sweep's --jobs (default 1)
#   SWEEP_WAIT     1: return only when the merge has finished, with its exit status
#   VINTOREL_SIM   the runner on the nodes (default: vintorel-sim on the PATH)
#
# The same file is the batch script of both jobs: Slurm runs it with SWEEP_STEP set.
#SBATCH --job-name=vintorel-sweep
set -euo pipefail

sim=${VINTOREL_SIM:-vintorel-sim}
out=${SWEEP_OUT:-sweep-out}
shards=${SWEEP_SHARDS:-4}
cpus=${SWEEP_CPUS:-1}

case "${SWEEP_STEP:-submit}" in
submit)
    mkdir -p "$out"
    out=$(realpath "$out")
    # An earlier study's shards and result must not pass for this one's.
    rm -f "$out"/shard-*.csv "$out/sweep.csv" "$out/sweep.csv.part"
    # shellcheck disable=SC2206
    extra=(${SWEEP_SBATCH:-})
    export SWEEP_OUT="$out" SWEEP_SHARDS="$shards" SWEEP_CPUS="$cpus" VINTOREL_SIM="$sim"
    array=$(SWEEP_STEP=shard sbatch --parsable "${extra[@]}" --array="1-$shards" --cpus-per-task="$cpus" \
        --output="$out/shard-%a.log" "$0" "$@")
    array=${array%%;*}
    # afterany: a shard that failed leaves cases out, and the merge names them.
    wait=()
    [ "${SWEEP_WAIT:-0}" = 1 ] && wait=(--wait)
    echo "vintorel-sweep: array job $array, $shards shards"
    status=0
    merge=$(SWEEP_STEP=merge sbatch --parsable "${wait[@]}" "${extra[@]}" --dependency="afterany:$array" \
        --output="$out/merge.log" "$0") || status=$?
    echo "vintorel-sweep: merge job ${merge%%;*}, result in $out/sweep.csv${wait:+ (exit status $status)}"
    exit "$status"
    ;;
shard)
    k=$SLURM_ARRAY_TASK_ID
    status=0
    "$sim" sweep "$@" --shard "$k/$shards" --jobs "${SLURM_CPUS_PER_TASK:-$cpus}" >"$out/shard-$k.csv" ||
        status=$?
    # Rows with an error are results; the merge reports them with its exit status 3.
    [ "$status" -eq 3 ] && status=0
    exit "$status"
    ;;
merge)
    # No result unless this merge completes: an older sweep.csv goes first.
    rm -f "$out/sweep.csv"
    files=()
    for k in $(seq "$shards"); do
        [ -e "$out/shard-$k.csv" ] && files+=("$out/shard-$k.csv")
    done
    if [ ${#files[@]} -eq 0 ]; then
        echo "vintorel-sweep: no shard wrote a file: every case of the $shards shards is missing" >&2
        exit 2
    fi
    status=0
    # A shard that failed before its first line (an empty file) or lacks a file: the merge names
    # its missing cases.
    "$sim" sweep --merge "${files[@]}" >"$out/sweep.csv.part" || status=$?
    # Only a complete merge becomes sweep.csv.
    if [ "$status" -eq 0 ] || [ "$status" -eq 3 ]; then
        mv "$out/sweep.csv.part" "$out/sweep.csv"
    else
        rm -f "$out/sweep.csv.part"
    fi
    exit "$status"
    ;;
*)
    echo "sweep.sbatch: unknown SWEEP_STEP \"$SWEEP_STEP\"" >&2
    exit 2
    ;;
esac
