package com.vantorsoft.luckburrow;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import javax.net.ssl.HttpsURLConnection;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLSocketFactory;
import javax.net.ssl.TrustManagerFactory;

/**
 * The game's HTTP requests on the platform's HTTP stack. The library calls {@link #send} on its
 * HTTP worker thread, one request at a time. Only http and https, no redirects followed, the
 * certificate and host name checked against the given CAs (or the platform's), the reply capped.
 */
public final class HostHttp {
    private static String trustedPem;
    private static SSLSocketFactory trustedFactory;

    private HostHttp() {}

    /**
     * One request. headers holds names and values in turn. status[0] is set to the reply's
     * status (0 without a complete reply) and error[0] to the failure, null when none; the
     * reply's body is returned (null without one).
     */
    public static byte[] send(String method, String url, String[] headers, byte[] body,
            int connectMillis, int totalMillis, int maxBytes, String caPem, int[] status,
            String[] error) {
        status[0] = 0;
        error[0] = null;
        long deadline = System.nanoTime() + totalMillis * 1_000_000L;
        HttpURLConnection connection = null;
        try {
            URL target = new URL(url);
            String protocol = target.getProtocol();
            if (!protocol.equals("http") && !protocol.equals("https")) {
                error[0] = "unsupported protocol " + protocol;
                return null;
            }
            connection = (HttpURLConnection) target.openConnection();
            if (connection instanceof HttpsURLConnection && !caPem.isEmpty()) {
                ((HttpsURLConnection) connection).setSSLSocketFactory(factoryFor(caPem));
            }
            connection.setInstanceFollowRedirects(false);
            connection.setUseCaches(false);
            connection.setConnectTimeout(connectMillis);
            connection.setReadTimeout(totalMillis);
            connection.setRequestMethod(method);
            for (int i = 0; i + 1 < headers.length; i += 2) {
                connection.setRequestProperty(headers[i], headers[i + 1]);
            }
            if (method.equals("POST") || body.length > 0) {
                connection.setDoOutput(true);
                connection.setFixedLengthStreamingMode(body.length);
                try (OutputStream out = connection.getOutputStream()) {
                    out.write(body);
                }
            }
            int code = connection.getResponseCode();
            if (connection.getContentLengthLong() > maxBytes) {
                error[0] = "reply larger than " + maxBytes + " bytes";
                return null;
            }
            InputStream in = code >= 400 ? connection.getErrorStream()
                                         : connection.getInputStream();
            byte[] reply = in == null ? new byte[0] : readCapped(in, maxBytes, deadline);
            if (reply == null) {
                error[0] = "reply larger than " + maxBytes + " bytes";
                return null;
            }
            if (System.nanoTime() > deadline) {
                error[0] = "timed out after " + totalMillis + " ms";
                return null;
            }
            status[0] = code;
            return reply;
        } catch (IOException | GeneralSecurityException | RuntimeException e) {
            error[0] = e.toString();
            return null;
        } finally {
            if (connection != null) connection.disconnect();
        }
    }

    // The body, or null when it is longer than maxBytes; stops reading at the deadline.
    private static byte[] readCapped(InputStream in, int maxBytes, long deadline)
            throws IOException {
        try (InputStream stream = in) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] chunk = new byte[8192];
            for (int n; (n = stream.read(chunk)) != -1; ) {
                if (out.size() + n > maxBytes) return null;
                out.write(chunk, 0, n);
                if (System.nanoTime() > deadline) break;
            }
            return out.toByteArray();
        }
    }

    // An SSL socket factory trusting exactly the certificates of pem; the last one is kept.
    private static synchronized SSLSocketFactory factoryFor(String pem)
            throws GeneralSecurityException, IOException {
        if (pem.equals(trustedPem)) return trustedFactory;
        KeyStore store = KeyStore.getInstance(KeyStore.getDefaultType());
        store.load(null, null);
        CertificateFactory certificates = CertificateFactory.getInstance("X.509");
        int n = 0;
        for (Certificate certificate : certificates.generateCertificates(
                     new ByteArrayInputStream(pem.getBytes(StandardCharsets.US_ASCII)))) {
            store.setCertificateEntry("ca" + n++, certificate);
        }
        if (n == 0) throw new GeneralSecurityException("no certificate in the trusted CAs");
        TrustManagerFactory trust =
                TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
        trust.init(store);
        SSLContext context = SSLContext.getInstance("TLS");
        context.init(null, trust.getTrustManagers(), null);
        trustedPem = pem;
        trustedFactory = context.getSocketFactory();
        return trustedFactory;
    }
}
