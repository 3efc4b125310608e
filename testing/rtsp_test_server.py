#!/usr/bin/python3
"""An RTSP server on 127.0.0.1 for the stream tests (GStreamer's), on a port of the system's
choosing: it serves a Matroska file of H.264 video at rtsp://127.0.0.1:PORT/video, each client
from its start, at the file's own pace.

It writes the port on its first line of standard output, and ends when its standard input
closes or says "stop", taking its connections down with it.

Usage: rtsp_test_server.py FILE.mkv
"""
import os
import sys
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


def wait_for_stop():
    told = b""
    while b"stop\n" not in told:
        got = os.read(0, 64)
        if not got:
            break
        told += got
    os._exit(0)


def main():
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch("( filesrc location=\"%s\" ! matroskademux ! rtph264pay name=pay0 pt=96 )"
                       % sys.argv[1])
    server.get_mount_points().add_factory("/video", factory)
    server.attach(None)
    sys.stdout.write("%d\n" % server.get_bound_port())
    sys.stdout.flush()
    threading.Thread(target=wait_for_stop, daemon=True).start()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
