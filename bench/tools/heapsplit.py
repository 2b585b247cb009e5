#!/usr/bin/env python3
# Splits heaptrack's peak heap (collapsed stacks, cost = bytes at the peak)
# into: ours (the innermost kivo:: frame reaches the allocator through named
# C++ frames only), libraries under our calls (an unnamed library frame lies
# between our innermost frame and the allocator: Mesa, Bullet, SQLite, SDL...),
# and no frame of ours at all (driver threads, loader).
# Usage: heapsplit.py STACKS [N] (N: how many of our allocating frames to list).
import collections, sys
ours = lib = none = 0
top = collections.Counter()
libtop = collections.Counter()
for line in open(sys.argv[1]):
    stack, _, cost = line.rstrip('\n').rpartition(' ')
    cost = int(cost)
    frames = stack.split(';')
    idx = max((i for i, f in enumerate(frames) if f.startswith('kivo::') or f.startswith('non-virtual thunk to kivo::')), default=-1)
    if idx < 0:
        none += cost; continue
    below = frames[idx + 1:]
    if any(f.startswith('0x') for f in below):
        lib += cost
        libtop[frames[idx].split('(')[0]] += cost
    else:
        ours += cost
        # the innermost kivo frame names the owner
        top[frames[idx].split('(')[0]] += cost
print(f"ours {ours/1e6:.1f} MB, libraries under our calls {lib/1e6:.1f} MB, no frame of ours {none/1e6:.1f} MB")
n = int(sys.argv[2]) if len(sys.argv) > 2 else 25
for k, v in top.most_common(n):
    print(f"  {v/1e6:6.2f}  {k}")
print("libraries, by our calling frame:")
for k, v in libtop.most_common(10):
    print(f"  {v/1e6:6.2f}  {k}")
