#!/usr/bin/env python3
# Picks the level openings of Openings.cpp: random four-ply starts (mostly
# pawn steps and knight development) that Fairy-Stockfish at depth 13 scores
# within 35 centipawns of level. The list in Openings.cpp came from
#   python3 tools/match/pick_openings.py 5
# (Fairy-Stockfish 11.1; another version may score some lines differently).
# With more arguments it writes a longer list for --openings-file:
#   python3 tools/match/pick_openings.py SEED COUNT PLIES DEPTH
# prints COUNT lines of PLIES moves each, scored at DEPTH (the ladder's
# tools/match/openings-6ply.txt came from: 7 120 6 10).
import subprocess, random, sys
import shutil
F = shutil.which('fairy-stockfish') or '/usr/games/fairy-stockfish'
p=subprocess.Popen([F],stdin=subprocess.PIPE,stdout=subprocess.PIPE,text=True,bufsize=1)
def send(s): p.stdin.write(s+'\n'); p.stdin.flush()
def until(prefix):
    lines=[]
    while True:
        l=p.stdout.readline()
        if not l: raise SystemExit('eof')
        lines.append(l.strip())
        if l.startswith(prefix): return lines
send('uci'); until('uciok')
send('setoption name UCI_Variant value makruk'); send('isready'); until('readyok')
def legal(moves):
    send('position startpos moves '+' '.join(moves)); send('go perft 1')
    ls=until('Nodes searched')
    return [l.split(':')[0] for l in ls if ':' in l and not l.startswith('Nodes')]
def evalpos(moves):
    send('position startpos moves '+' '.join(moves)); send('go depth %d' % DEPTH)
    ls=until('bestmove')
    sc=None
    for l in ls:
        if ' score cp ' in l: sc=int(l.split(' score cp ')[1].split()[0])
    # score from the side to move's view
    return sc
random.seed(int(sys.argv[1]) if len(sys.argv)>1 else 1)
COUNT = int(sys.argv[2]) if len(sys.argv)>2 else 24
PLIES = int(sys.argv[3]) if len(sys.argv)>3 else 4
DEPTH = int(sys.argv[4]) if len(sys.argv)>4 else 13
LIST_ONLY = len(sys.argv)>2
# prefer pawn moves and knight development for the first plies
seen=set(); out=[]
tries=0
while len(out)<COUNT and tries<COUNT*10:
    tries+=1
    moves=[]
    for ply in range(PLIES):
        l=legal(moves)
        pawnish=[m for m in l if (m[1]=='3' and m[3]=='4') or (m[1]=='6' and m[3]=='5') or m in ('b1d2','g1e2','b8d7','g8e7','b1c3','g1f3','b8c6','g8f6')]
        moves.append(random.choice(pawnish or l))
    key=' '.join(moves)
    if key in seen: continue
    seen.add(key)
    sc=evalpos(moves)
    if sc is not None and abs(sc)<=35:
        out.append((key,sc)); print(key if LIST_ONLY else '%s %d' % (key, sc), flush=True)
send('quit')
