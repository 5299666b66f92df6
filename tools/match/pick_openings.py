#!/usr/bin/env python3
# Picks the level openings of Openings.cpp: random four-ply starts (mostly
# pawn steps and knight development) that Fairy-Stockfish at depth 13 scores
# within 35 centipawns of level. The list in Openings.cpp came from
#   python3 tools/match/pick_openings.py 5
# (Fairy-Stockfish 11.1; another version may score some lines differently).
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
    send('position startpos moves '+' '.join(moves)); send('go depth 13')
    ls=until('bestmove')
    sc=None
    for l in ls:
        if ' score cp ' in l: sc=int(l.split(' score cp ')[1].split()[0])
    # score from side to move; 4 plies -> white to move
    return sc
random.seed(int(sys.argv[1]) if len(sys.argv)>1 else 1)
# prefer pawn moves and knight development for the first plies
seen=set(); out=[]
tries=0
while len(out)<24 and tries<200:
    tries+=1
    moves=[]
    for ply in range(4):
        l=legal(moves)
        pawnish=[m for m in l if (m[1]=='3' and m[3]=='4') or (m[1]=='6' and m[3]=='5') or m in ('b1d2','g1e2','b8d7','g8e7','b1c3','g1f3','b8c6','g8f6')]
        moves.append(random.choice(pawnish or l))
    key=' '.join(moves)
    if key in seen: continue
    seen.add(key)
    sc=evalpos(moves)
    if sc is not None and abs(sc)<=35:
        out.append((key,sc)); print(key, sc, flush=True)
send('quit')
