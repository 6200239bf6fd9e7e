"""A private desktop session for accessibility tests: an Xvfb display with a window manager
and a D-Bus session bus of their own (the accessibility bus and registry start on it when
first asked for), stopped again at the end, whatever happened. Every wait has a deadline."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # CTest's skip code for the suite


def missing_tools():
    """What the session needs and this machine lacks, as package names."""
    missing = []
    if not shutil.which("Xvfb"):
        missing.append("xvfb")
    if not shutil.which("openbox"):
        missing.append("openbox")
    if not shutil.which("dbus-daemon"):
        missing.append("dbus")
    if not any(os.path.exists(p) for p in ("/usr/libexec/at-spi-bus-launcher",
                                            "/usr/lib/at-spi2-core/at-spi-bus-launcher")):
        missing.append("at-spi2-core")
    try:
        import gi  # noqa: F401
        import importlib.util
        if importlib.util.find_spec("pyatspi") is None:
            missing.append("python3-pyatspi")
    except ImportError:
        missing.append("python3-pyatspi")
    return missing


class Session:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="brellin-atspi-")
        self.procs = []
        self.env = dict(os.environ)

    def _spawn(self, args, **kw):
        # Each in a process group of its own, and ended with this process should it be
        # killed (by the test run's time limit) before it stops them.
        def detach():
            os.setsid()
            try:
                import ctypes
                ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
            except (OSError, AttributeError):
                pass
        p = subprocess.Popen(args, stdin=subprocess.DEVNULL, preexec_fn=detach, **kw)
        self.procs.append(p)
        return p

    def start(self):
        # The display: Xvfb picks a free number and writes it to the pipe.
        r, w = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = self._read_line(r, 20, "Xvfb did not start")
        os.close(r)
        self.env["DISPLAY"] = ":" + number
        # The session bus, on a socket in our folder.
        r, w = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--address=unix:dir=" + self.dir, "--print-address=%d" % w],
                    pass_fds=(w,), env=self.env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(r, 20, "dbus-daemon did not start")
        os.close(r)
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        self.env["NO_AT_BRIDGE"] = "0"
        self.env["XDG_RUNTIME_DIR"] = self.dir
        os.environ.update(self.env)
        # A window manager, so that a new window takes the focus as on a desktop.
        self._spawn(["openbox", "--sm-disable"], env=self.env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for key in ("AT_SPI_BUS_ADDRESS",):
            os.environ.pop(key, None)

    @staticmethod
    def _read_line(fd, seconds, failure):
        import select
        data = b""
        deadline = time.monotonic() + seconds
        while b"\n" not in data:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise RuntimeError(failure)
            chunk = os.read(fd, 4096)
            if not chunk:
                raise RuntimeError(failure)
            data += chunk
        return data.split(b"\n", 1)[0].decode().strip()

    def launch(self, args, env=None):
        e = dict(self.env)
        e.update(env or {})
        log = open(os.path.join(self.dir, "app.log"), "wb")
        return self._spawn(args, env=e, stdout=log, stderr=subprocess.STDOUT)

    def app_log(self):
        try:
            with open(os.path.join(self.dir, "app.log"), "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def stop(self):
        # The accessibility bus and registry were started by the session bus in their own
        # process groups: end everything that runs with our bus address, then ours.
        ours = self.env.get("DBUS_SESSION_BUS_ADDRESS", "")
        if ours:
            for pid in os.listdir("/proc"):
                if not pid.isdigit() or int(pid) == os.getpid():
                    continue
                try:
                    with open("/proc/%s/environ" % pid, "rb") as f:
                        environ = f.read().split(b"\0")
                except OSError:
                    continue
                if ("DBUS_SESSION_BUS_ADDRESS=" + ours).encode() in environ:
                    try:
                        os.kill(int(pid), signal.SIGTERM)
                    except OSError:
                        pass
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except OSError:
                    pass
        deadline = time.monotonic() + 10
        for p in self.procs:
            try:
                p.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except OSError:
                    pass
                p.wait(5)
        shutil.rmtree(self.dir, ignore_errors=True)
