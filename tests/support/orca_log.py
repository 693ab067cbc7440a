"""What Orca says, read back from its debug log as it writes it: for the
dialogues that play the game by ear, on the desktop and in a browser."""
import re
import time

WAIT_SECONDS = 30  # for any one thing Orca is to say, on a loaded machine too
GAP_SECONDS = 2.0  # the game's least time between two unasked scores
# Orca stamps each line when it speaks; the log may lag behind it.
STAMP = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'")
# Orca 43 says "notification Score: 7." in one line, Orca 48 in two.
NOTIFICATION = re.compile(r"^notification\b\.?\s*(?:Score: (\d+))?")
SCORE = re.compile(r"^Score: (\d+)")


class OrcaLog:
    """What Orca has spoken so far, line by line, with Orca's own times;
    `fail` is called with what it did not say in time."""

    def __init__(self, path, fail):
        self.path, self.fail = path, fail
        self.offset = 0
        self.pending = ""
        self.spoken = []  # (seconds of the day, text)
        self.read = 0  # how many of them the dialogue has looked at

    def _update(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                chunk = log.read()
        except FileNotFoundError:
            return
        self.offset += len(chunk)
        self.pending += chunk.decode("utf-8", "replace")
        *lines, self.pending = self.pending.split("\n")
        for line in lines:
            found = STAMP.match(line.strip("\r"))
            if found:
                hours, minutes, seconds, text = found.groups()
                self.spoken.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), text))

    def wait_for(self, pattern, what, seconds=WAIT_SECONDS, required=True):
        """The first line from now on that matches pattern, as (time, match);
        None after `seconds` where it is not required."""
        deadline = time.monotonic() + seconds
        while True:
            self._update()
            while self.read < len(self.spoken):
                when, text = self.spoken[self.read]
                self.read += 1
                found = re.search(pattern, text)
                if found:
                    print("heard: %r" % text)
                    return when, found
            if time.monotonic() > deadline:
                if not required:
                    return None
                self.fail("Orca did not say %s" % what)
            time.sleep(0.02)

    def wait_for_all(self, patterns):
        """Each of {what: pattern} said once from now on, in any order."""
        start, waiting = self.read, dict(patterns)
        deadline = time.monotonic() + WAIT_SECONDS
        while waiting:
            self._update()
            for what, pattern in list(waiting.items()):
                for _, text in self.spoken[start:]:
                    if re.search(pattern, text):
                        print("heard: %r" % text)
                        del waiting[what]
                        break
            if waiting and time.monotonic() > deadline:
                self.fail("Orca did not say %s" % " and ".join(waiting))
            time.sleep(0.02)
        self.read = len(self.spoken)

    def listen(self, seconds):
        """What is said in the next `seconds`, which then counts as looked at."""
        start = len(self.spoken)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            time.sleep(0.05)
        self._update()
        self.read = len(self.spoken)
        return self.spoken[start:]


def unasked_scores(spoken):
    """(time, score) of each score Orca spoke unasked: a notification, or a
    change of the play area's description, which is no answer to reaching
    the play area or asking where one is."""
    found = []
    for index, (when, text) in enumerate(spoken):
        before = spoken[index - 1][1] if index else ""
        after = spoken[index + 1][1] if index + 1 < len(spoken) else ""
        notification = NOTIFICATION.match(text)
        if notification:
            score = notification.group(1) or (SCORE.match(after) and SCORE.match(after).group(1))
            if score:
                found.append((when, int(score)))
        elif SCORE.match(text) and not before.startswith("Play area") and not before.startswith("notification"):
            found.append((when, int(SCORE.match(text).group(1))))
    return found


def ask_where_am_i(log, press, first):
    """Asks "where am I" (keypad Enter, pressed through `press`) on the play
    area, whose score was `first` when it was reached. Returns the score told
    and the scores told unasked before the question. No score older than the
    last one heard may be told: a screen reader that keeps what it read must
    have heard of each change."""
    unasked = unasked_scores(log.spoken)  # before the question, whose answer is asked for
    press("KP_Enter")
    _, answer = log.wait_for(r"^Play area", "the play area on 'where am I'")
    if "Score: " not in answer.string:
        _, answer = log.wait_for(r"^Score: \d+, ", "the score on 'where am I'")
    told = re.search(r"Score: (\d+), playing", answer.string)
    if not told:
        log.fail("'where am I' on the play area told no score and state of play")
    heard = [first] + [score for _, score in unasked]
    if int(told.group(1)) < max(heard):
        log.fail("'where am I' told score %s, after score %d was heard" % (told.group(1), max(heard)))
    return int(told.group(1)), unasked


def check_pace(told, fail):
    """Scores told unasked, as (time, score): rising, and never two within
    the game's gap (less half a second for Orca's own lag)."""
    print("told unasked: %s" % ["%.2f %d" % item for item in told])
    for (before, old), (when, new) in zip(told, told[1:]):
        if when - before < GAP_SECONDS - 0.5:
            fail("two scores were told %.2f s apart" % (when - before))
        if new <= old:
            fail("score %d was told after %d" % (new, old))
    print("unasked scores: %d, rising, at least %.1f s apart" % (len(told), GAP_SECONDS - 0.5))
