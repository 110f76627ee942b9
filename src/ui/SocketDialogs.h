#pragma once
// SocketDialogs: gives the socket facade its dialogs. The socket layer cannot reach the interface,
// so the interface installs them: the network-error dialog in its waiting look while the
// connection reconnects by itself or with its reconnect button once it has given up (dismissed
// when a connect succeeds), and the error dialog of a request repeated until it succeeds. Install
// once the dialog templates are registered; main thread only.
class SocketDialogs {
public:
    static void Install();
    static void Uninstall();
};
