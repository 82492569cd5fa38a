#!/usr/bin/env python3
"""Kill -9 trials: the game passes stages as fast as it can, headless, and is killed at a random
moment; after every kill the settings store must pass SQLite's integrity check and its stage
counter must never be behind the passes the game logged ("LevelPassed: N" means N+1 is stored).

    tools/kill-trial.py [--trials 300] [--exe build/release/app/pathfall]

It plays the game of build/release, else of build/bench (bench/run.sh builds it), else of
build/test (./test.sh builds that one); with none of them built, it builds build/release first."""
import argparse
import json
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, 'tests', 'app', 'data', 'content')  # an entry scene and two tiny stages
PASSED = re.compile(r'LevelPassed: (\d+)')


def build_release():
    """A fresh clone has no game yet: a Release build of it in build/release, as the other tools do."""
    build = os.path.join(ROOT, 'build', 'release')
    subprocess.run([os.path.join(ROOT, 'tools', 'install-deps.sh')], check=True)
    subprocess.run(['cmake', '-S', ROOT, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
                    '-DPATHFALL_TESTS=OFF'], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(['cmake', '--build', build, '-j', os.environ.get('JOBS', '4'), '--target', 'pathfall'], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--trials', type=int, default=300)
    default_exe = next((p for p in (os.path.join(ROOT, 'build', d, 'app', 'pathfall') for d in ('release', 'bench', 'test'))
                        if os.access(p, os.X_OK)), os.path.join(ROOT, 'build', 'release', 'app', 'pathfall'))
    ap.add_argument('--exe', default=None)
    ap.add_argument('--seed', type=int, default=1)
    args = ap.parse_args()
    if args.exe is None:
        args.exe = default_exe
        if not os.access(args.exe, os.X_OK):
            build_release()
    if not os.access(args.exe, os.X_OK):
        sys.exit(f'kill-trial: no game at {args.exe} (build it, or pass --exe)')
    rng = random.Random(args.seed)

    work = tempfile.mkdtemp(prefix='pathfall-kill-')
    data = os.path.join(work, 'data')
    script = os.path.join(work, 'passes.json')
    # A pass every other frame once the first stage is open, for as long as the run lasts.
    events = [{'frame': f, 'call': 'GameManager.NextStage'} for f in range(40, 200000, 2)]
    with open(script, 'w') as f:
        json.dump({'events': events}, f)

    highest_logged = 0   # the highest N logged by any run so far
    behind = corrupt = killed = 0
    for trial in range(1, args.trials + 1):
        log = os.path.join(work, 'stdout.txt')
        with open(log, 'wb') as out:
            proc = subprocess.Popen([args.exe, '--headless', '--content', CONTENT, '--data-dir', data,
                                     '--script', script, '--frames', '200000'],
                                    stdout=out, stderr=subprocess.STDOUT)
            time.sleep(rng.uniform(0.05, 1.5))
            if proc.poll() is None:
                proc.send_signal(signal.SIGKILL)
                killed += 1
            proc.wait()
        with open(log, 'rb') as f:
            for n in PASSED.findall(f.read().decode('utf-8', 'replace')):
                highest_logged = max(highest_logged, int(n))
        db = sqlite3.connect(os.path.join(data, 'prefs.sqlite'))
        try:
            check = db.execute('PRAGMA integrity_check').fetchone()[0]
            row = db.execute("SELECT ivalue FROM prefs WHERE key = 'k_cumulativeStages'").fetchone()
        finally:
            db.close()
        stored = int(row[0]) if row else 1
        if check != 'ok':
            corrupt += 1
            print(f'trial {trial}: integrity check says {check!r}')
        if stored < highest_logged + 1:
            behind += 1
            print(f'trial {trial}: stored counter {stored}, but pass {highest_logged} was logged')
    print(f'{args.trials} trials, {killed} killed mid-run, highest pass logged {highest_logged}; '
          f'integrity failures {corrupt}, counter behind the log {behind}')
    return 1 if corrupt or behind else 0


if __name__ == '__main__':
    sys.exit(main())
