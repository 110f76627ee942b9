"""A web-socket server written with Python's websockets library that speaks the game's envelope,
for our client to connect to. It prints "listening PORT" once ready, answers "c_control_params"
with "s_control_params", acknowledges "c_app_config" and then replies to it, and answers any other
text with a "s_notification_daily_reward" push that carries the text and the request path. It ends
when its standard input closes, or after 30 seconds. With the arguments CERT KEY it serves wss
with that certificate and key."""
import asyncio
import json
import ssl
import sys
import time

import websockets


def now_ms():
    return int(time.time() * 1000)


async def handler(ws, path=None):
    path = path if path is not None else ws.path
    async for text in ws:
        if isinstance(text, bytes):
            continue
        try:
            message = json.loads(text)
        except ValueError:
            message = None
        if not isinstance(message, dict):
            await ws.send(json.dumps({"type": "s_notification_daily_reward", "ts": now_ms(),
                                      "payload": {"text": text, "path": path}}))
            continue
        kind, client_id = message.get("type"), message.get("client_id")
        if kind == "c_control_params":
            await ws.send(json.dumps({"type": "s_control_params", "ts": now_ms(),
                                      "payload": {"keep_alive_min_interval": 5000,
                                                  "keep_alive_timeout": 30000,
                                                  "ack_timeout": 3000}}))
        elif kind == "c_app_config":
            await ws.send(json.dumps({"type": "s_ack", "client_id": client_id, "ts": now_ms(),
                                      "payload": {}}))
            await ws.send(json.dumps({"type": "s_ack", "client_id": client_id,
                                      "request_type": kind, "ts": now_ms(),
                                      "payload": {"quality": 2, "path": path}}))


async def main():
    tls = None
    if len(sys.argv) == 3:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(sys.argv[1], sys.argv[2])
    async with websockets.serve(handler, "127.0.0.1", 0, ping_interval=None, ssl=tls) as server:
        port = server.sockets[0].getsockname()[1]
        print("listening %d" % port, flush=True)
        loop = asyncio.get_running_loop()
        stdin_closed = loop.run_in_executor(None, sys.stdin.read)
        await asyncio.wait_for(stdin_closed, timeout=30)


try:
    asyncio.run(main())
except asyncio.TimeoutError:
    pass
