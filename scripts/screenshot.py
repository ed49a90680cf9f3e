#!/usr/bin/env python3
# Takes docs/screenshot.png: the real program on the demo signal with C1, C2
# and the math trace on, worked through the end-to-end test driver.
import os, socket, subprocess, sys, time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.environ.get("ONDULO_BUILD", os.path.join(root, "build"))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs", "screenshot.png")
ours, theirs = socket.socketpair()

def child():
    os.dup2(theirs.fileno(), 3)

env = dict(os.environ, LD_PRELOAD=os.path.join(build, "tests/e2e/ondulo_e2e_driver.so"), ONDULO_DRIVER_FD="3")
proc = subprocess.Popen([os.path.join(build, "bin/ondulo")], env=env, preexec_fn=child, close_fds=False)
theirs.close()
reader = ours.makefile("r")

def send(line):
    ours.sendall((line + "\n").encode())
    return reader.readline().strip()

for _ in range(200):
    if send("ping") == "ok":
        break
    time.sleep(0.05)
for name in ("TBK1ac", "TBK2ac", "TBK3ac"):
    send("set-active %s 1" % name)
send("click Bbasla")
start = time.time()
while time.time() - start < 20:
    reply = send("frames")
    if reply.startswith("ok ") and int(reply[3:]) > 25:
        break
    time.sleep(0.1)
time.sleep(0.5)
wid = subprocess.run(["xwininfo", "-name", "Ondulo v.1.0.0", "-int"], capture_output=True, text=True).stdout
wid = [l for l in wid.splitlines() if "Window id:" in l][0].split()[3]
subprocess.run(["import", "-window", wid, out], check=True)
send("close")
proc.wait(timeout=10)
print(out)
