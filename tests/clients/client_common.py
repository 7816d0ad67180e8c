"""What the python-chess client tests share: the failure list, checks, and engine calls that
cannot hang. The caller puts python-chess on sys.path before it starts an engine."""
import os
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
