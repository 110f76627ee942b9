"""A web-socket server of the test's own that speaks the game's envelope and answers one request
type with a reply nested DEPTH levels deep. It prints "listening PORT" once ready, answers
"c_control_params", acknowledges every message that carries a "client_id", and replies to each
acknowledged request: "c_app_config" with a payload of DEPTH nested arrays (written by hand, since
the library's writer recurses), any other type with an empty object. It ends when its standard
input closes, or after 60 seconds. Argument: DEPTH."""
import asyncio
import json
import sys
import time

import websockets

DEPTH = int(sys.argv[1])


def now_ms():
    return int(time.time() * 1000)


def envelope(kind, client_id, request_type, payload_text):
    head = json.dumps({"type": kind, "client_id": client_id, "request_type": request_type,
                       "ts": now_ms()})
    return head[:-1] + ', "payload": ' + payload_text + "}"


async def handler(ws, path=None):
    async for text in ws:
        if isinstance(text, bytes):
            continue
        message = json.loads(text)
        kind, client_id = message.get("type"), message.get("client_id")
        if kind == "c_control_params":
            await ws.send(envelope("s_control_params", "", "", json.dumps(
                {"keep_alive_min_interval": 5000, "keep_alive_timeout": 30000,
                 "ack_timeout": 3000})))
        elif client_id and kind != "c_keep_alive":
            await ws.send(envelope("s_ack", client_id, "", "{}"))
            payload = "[" * DEPTH + "]" * DEPTH if kind == "c_app_config" else "{}"
            await ws.send(envelope("s_ack", client_id, kind, payload))


async def main():
    async with websockets.serve(handler, "127.0.0.1", 0, ping_interval=None,
                                max_size=None) as server:
        port = server.sockets[0].getsockname()[1]
        print("listening %d" % port, flush=True)
        loop = asyncio.get_running_loop()
        stdin_closed = loop.run_in_executor(None, sys.stdin.read)
        await asyncio.wait_for(stdin_closed, timeout=60)


try:
    asyncio.run(main())
except asyncio.TimeoutError:
    pass
