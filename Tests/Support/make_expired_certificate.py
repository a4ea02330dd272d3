#!/usr/bin/env python3
"""Signs the server's request with the test authority into a certificate whose validity ended the
day before, for the tests that check that an expired peer is refused (the openssl command line here
cannot date a certificate back). Usage: make_expired_certificate.py FOLDER, which holds ca.pem,
ca.key and server.csr; writes expired.pem there."""
import datetime
import ipaddress
import sys
from pathlib import Path

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization


def main():
    folder = Path(sys.argv[1])
    authority_key = serialization.load_pem_private_key((folder / "ca.key").read_bytes(), None)
    authority = x509.load_pem_x509_certificate((folder / "ca.pem").read_bytes())
    request = x509.load_pem_x509_csr((folder / "server.csr").read_bytes())
    now = datetime.datetime.now(datetime.timezone.utc)
    certificate = (
        x509.CertificateBuilder()
        .subject_name(request.subject)
        .issuer_name(authority.subject)
        .public_key(request.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(days=3))
        .not_valid_after(now - datetime.timedelta(days=1))
        .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), False)
        .sign(authority_key, hashes.SHA256())
    )
    (folder / "expired.pem").write_bytes(certificate.public_bytes(serialization.Encoding.PEM))


if __name__ == "__main__":
    main()
