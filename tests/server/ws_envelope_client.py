"""A web-socket client written with Python's websockets library that speaks the game's envelope
against our server: control parameters, an acknowledged request and its reply, a time sync.
Usage: ws_envelope_client.py URL. Prints one JSON line with what it saw; exit status 0 when every
answer had the expected shape, 1 otherwise (the reason on stderr)."""
import asyncio
import json
import sys
import time
import uuid

import websockets


def envelope(kind, payload=None):
    return {"client_id": str(uuid.uuid4()), "ts": int(time.time() * 1000), "jms": None,
            "type": kind, "payload": payload if payload is not None else {}}


async def receive(ws):
    return json.loads(await asyncio.wait_for(ws.recv(), timeout=5))


async def run(url):
    seen = {}
    async with websockets.connect(url, ping_interval=None) as ws:
        await ws.send(json.dumps(envelope("c_control_params")))
        params = await receive(ws)
        assert params["type"] == "s_control_params", params
        seen["control_params"] = params["payload"]

        request = envelope("c_app_config", {"device_model": "python"})
        await ws.send(json.dumps(request))
        ack = await receive(ws)
        assert ack["type"] == "s_ack" and ack["client_id"] == request["client_id"], ack
        assert not ack.get("request_type"), ack
        reply = await receive(ws)
        assert reply["client_id"] == request["client_id"], reply
        assert reply["request_type"] == "c_app_config", reply
        assert reply["payload"], reply
        seen["app_config"] = reply["payload"]

        sync = envelope("c_time_sync")
        await ws.send(json.dumps(sync))
        answer = await receive(ws)
        assert answer["client_id"] == sync["client_id"] and answer["ts"] > 0, answer
        seen["server_ts"] = answer["ts"]
    print(json.dumps(seen), flush=True)


try:
    asyncio.run(run(sys.argv[1]))
except Exception as error:  # any failure is the test's failure, with its reason
    print("ws_envelope_client: %r" % (error,), file=sys.stderr)
    sys.exit(1)
