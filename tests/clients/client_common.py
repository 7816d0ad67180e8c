"""What the python-chess client tests share: the failure list, checks, and engine calls that
cannot hang. The caller puts python-chess on sys.path before it starts an engine."""
import os
import sys
import threading

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, flush=True)


def check(condition, what):
    if not condition:
        fail(what)
    return condition


class CaseFailed(Exception):
    pass


def stop_engine(engine):
    import chess.engine
    try:
        engine.quit()
    except chess.engine.EngineTerminatedError:
        engine.close()  # closed already by a hang, or ended on its own


def guarded(engine, what, seconds, call):
    """Runs call(); after `seconds` the engine is closed, which ends the call with an error."""
    import chess.engine
    hung = []

    def end():
        hung.append(True)
        engine.close()

    timer = threading.Timer(seconds, end)
    timer.start()
    try:
        return call()
    except (chess.engine.EngineError, chess.engine.EngineTerminatedError, TimeoutError) as e:
        raise CaseFailed("%s: %s%s" % (what, "hung: " if hung else "", repr(e)))
    finally:
        timer.cancel()


def log_text(directory):
    with open(os.path.join(directory, "vexchess.log"), errors="replace") as f:
        return f.read()


def python_chess_missing(client_dir):
    """Why python-chess cannot be used from client_dir, or None once it is on sys.path."""
    if sys.version_info < (3, 8):
        return "python-chess needs Python 3.8 or later"
    if not os.path.isdir(os.path.join(client_dir, "chess")):
        return "python-chess is not in %s" % client_dir
    sys.path.insert(0, client_dir)
    return None


def missing_status():
    """Skipped (77), unless the run requires the shared test data and clients."""
    return 1 if os.environ.get("VEX_REQUIRE_TESTDATA") is not None else 77
