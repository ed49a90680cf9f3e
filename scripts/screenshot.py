#!/usr/bin/env python3
# Takes the README's screenshots from the real program on the demo signal,
# worked through the end-to-end test driver: docs/screenshot.png (C1, C2 and
# the math trace on, running) and docs/screenshot-window.png (the same with
# the Settings page of the side panel open). In English whatever the locale.
import os, shutil, socket, subprocess, sys, tempfile, time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.environ.get("ONDULO_BUILD", os.path.join(root, "build"))
docs = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs")
ours, theirs = socket.socketpair()

def child():
    os.dup2(theirs.fileno(), 3)

# gettext ignores LANGUAGE under the plain C locale; C.UTF-8 lets it count.
# Tooltips off: the pointer of a bare Xvfb rests in the middle of the screen,
# over the window, and a tooltip that pops up there would stand in the shot.
rc_fd, rc = tempfile.mkstemp(suffix=".gtkrc")
with os.fdopen(rc_fd, "w") as f:
    f.write("gtk-enable-tooltips = 0\n")
env = dict(os.environ, GTK2_RC_FILES=rc, LD_PRELOAD=os.path.join(build, "tests/e2e/ondulo_e2e_driver.so"), ONDULO_DRIVER_FD="3",
           LANGUAGE="en", LC_ALL="C.UTF-8")
# Started in /tmp, which the window then shows as its target folder.
proc = subprocess.Popen([os.path.join(build, "bin/ondulo")], env=env, preexec_fn=child, close_fds=False,
                        cwd="/tmp")
theirs.close()
reader = ours.makefile("r")

def send(line):
    ours.sendall((line + "\n").encode())
    return reader.readline().strip()

def shoot(name):
    path = os.path.join(docs, name)
    reply = send("window " + path)
    if not reply.startswith("ok"):
        sys.exit("%s: %s" % (name, reply))
    print(path)

def wait_frames(more):
    reply = send("frames")
    target = int(reply[3:]) + more
    start = time.time()
    while time.time() - start < 20:
        reply = send("frames")
        if reply.startswith("ok ") and int(reply[3:]) > target:
            return
        time.sleep(0.1)

for _ in range(200):
    if send("ping") == "ok":
        break
    time.sleep(0.05)
# The sound server's own rate, as the README advises.
for entry in range(11):
    if not send("combo CBornekhizi %d" % entry).startswith("ok") or send("text CBornekhizi") == "ok 48000":
        break
for name in ("TBK1ac", "TBK2ac", "TBK3ac"):
    send("set-active %s 1" % name)
send("click Bbasla")
wait_frames(25)
time.sleep(0.5)
shoot("screenshot.png")
send("click Tozellikler")
wait_frames(10)
time.sleep(0.5)
shoot("screenshot-window.png")
# docs/screenshot-frequencies.png: the spectrum of C1 and C2 (the math trace
# off, as it would cover both), averaged over 4 spectra, as a Save writes it
# (screen and caption strip) into the target folder.
send("click Tozellikler")
send("set-active TBK3ac 0")
send("combo CBView 2")  # Time, X-Y, Spectrum
send("combo CBSpectrumAveraging 1")
wait_frames(40)
time.sleep(1.0)
before = set(os.listdir("/tmp"))
send("click Bkaydet")
written = sorted(n for n in set(os.listdir("/tmp")) - before if n.endswith(".png"))
if len(written) != 1:
    sys.exit("the spectrum's Save wrote %s" % written)
shutil.move(os.path.join("/tmp", written[0]), os.path.join(docs, "screenshot-frequencies.png"))
print(os.path.join(docs, "screenshot-frequencies.png"))
send("close")
proc.wait(timeout=10)
os.remove(rc)
