"""A small WebDriver BiDi client, enough for the page's tests in Firefox: a
WebSocket to the browser's own remote agent (Debian's python3-websockets;
there is no geckodriver to install), commands answered in turn, and the
remote values that scripts return turned into Python's own.
"""
import asyncio
import json

import websockets


class BidiError(RuntimeError):
    pass


class Connection:
    def __init__(self, url):
        self.loop = asyncio.new_event_loop()
        self.next_id = 0
        self.events = []

        async def opening():  # within the loop, as websockets 10 wants it
            return await websockets.connect(url, max_size=None, ping_interval=None)
        self.socket = self.loop.run_until_complete(opening())

    def command(self, method, **params):
        """Sends a command and returns its result; events that come before
        the answer are kept in self.events."""
        self.next_id += 1
        sent = self.next_id
        self.loop.run_until_complete(self.socket.send(json.dumps({"id": sent, "method": method, "params": params})))
        while True:
            message = json.loads(self.loop.run_until_complete(asyncio.wait_for(self.socket.recv(), 120)))
            if message.get("id") == sent:
                if message.get("type") == "error":
                    raise BidiError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message["result"]
            if "method" in message:
                self.events.append(message)

    def close(self):
        try:
            self.loop.run_until_complete(asyncio.wait_for(self.socket.close(), 10))
        except Exception:
            pass
        self.loop.close()


def serialise(value):
    """A Python value as a BiDi local value, for a script's arguments."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [serialise(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[k, serialise(v)] for k, v in value.items()]}
    raise TypeError(f"cannot pass {value!r} to a script")


def deserialise(remote):
    """A BiDi remote value as a Python value: primitives, arrays and plain objects."""
    kind = remote["type"]
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        value = remote["value"]
        return value if not isinstance(value, str) else float(value.replace("Infinity", "inf"))
    if kind in ("string", "boolean"):
        return remote["value"]
    if kind in ("array", "set"):
        return [deserialise(v) for v in remote.get("value", [])]
    if kind == "object":
        return {k if isinstance(k, str) else deserialise(k): deserialise(v) for k, v in remote.get("value", [])}
    return {"type": kind}  # a node, a window, a function: only its kind
